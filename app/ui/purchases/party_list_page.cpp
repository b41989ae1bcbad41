/*
 * Runs the list of parties: it supplies the rows, keeps the search field and the add button in
 * step with the state, and carries out what a card or button asks for. A card's action arrives in
 * act(), which opens the party or spawns a coroutine. Add, edit and delete each check the busy
 * flag and the permission, then run their flow inside runBusy, while review decisions go through
 * decisions_. Since the page or a dialog can be destroyed during a wait, the flows hold guarded
 * pointers and their own copies of records.
 */
#include "ui/purchases/party_list_page.h"

#include "access/auth_service.h"
#include "access/permission_keys.h"
#include "access/permission_service.h"
#include "async/spawn.h"
#include "domain/validators.h"
#include "state/app_state.h"
#include "ui/access/review_decisions.h"
#include "ui/kit/confirmed_delete.h"
#include "ui/kit/dialog_presenter.h"
#include "ui/kit/page_title_bar.h"
#include "ui/kit/run_busy.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/purchases/party_page_rules.h"
#include "ui/purchases/purchase_texts.h"
#include "ui/kit/customer_dialog.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace {

using PermissionKeys::kPartiesCreate;
using PermissionKeys::kPartiesDelete;
using PermissionKeys::kPartiesUpdate;
using PermissionKeys::kPurchasesCreate;

}  // namespace

PartyListPage::PartyListPage(Services services, QWidget* parent)
    : RecordListPage(services,
                     {.title = PurchaseTexts::kSelectParty,
                      .searchHint = PurchaseTexts::kSearch,
                      .emptyTexts = {.noRecords = PurchaseTexts::kNoPartiesYet + QLatin1Char('\n') +
                                                  PurchaseTexts::kTapToAddParty,
                                     .noMatch = PurchaseTexts::kNoPartiesFound,
                                     .noRecordsIcon = QStringLiteral("people")},
                      .listName = PurchaseTexts::kSelectParty,
                      .addIcon = QStringLiteral("add_circle"),
                      .addLabel = PurchaseTexts::kAddParty,
                      .addObjectName = QStringLiteral("addPartyButton")},
                     parent),
      icons_(PartyCardIcons::make()) {
  setObjectName(QStringLiteral("partyListPage"));
  // The callback refreshes the model, so that the cards ask isDeciding() again.
  decisions_ = new ReviewDecisions(s_.snackBars, [this] { model()->refresh(); }, this);
  // Payments raise the parties' counter; the purchases move the balances too.
  model()->follow(s_.state.partiesVersion);
  model()->follow(s_.state.purchasesVersion);
  // Without any party there is nothing to search: the title stands alone.
  s_.state.partiesVersion.addListener(this, [this] { refreshControls(); });
  model()->refresh();
  // The base constructor cannot reach this class's override, so the controls get their first state
  // here.
  refreshControls();
}

// The query and the keys of searchKeysOf are both lower-cased; changing one side alone would break
// the matching.
void PartyListPage::search(const QString& text) { partyList()->setQuery(PartyPageRules::searchQuery(text)); }

void PartyListPage::refreshControls() {
  // Only whether any party is live: the ordered list is the model's to take.
  const QList<Party>& parties = s_.state.purchasesView.parties();
  // Deleted parties can still be in this list, so a list that is not empty does not prove there is
  // one to show.
  const bool anyParty = std::any_of(parties.cbegin(), parties.cend(), [](const Party& party) { return !party.deleted; });
  QLineEdit* searchField = titleBar()->searchField();
  // A field that still holds text stays visible, so the user can clear a query after the last
  // party has gone.
  searchField->setVisible(anyParty || !searchField->text().isEmpty());
  addButton()->setVisible(s_.permissions.hasPermission(kPartiesCreate));
  addButton()->setEnabled(!isBusy());
}

// Gives the ids at once, and the search keys and cards through functions called by row number.
// Both functions capture the same copy of the list the ids came from, so row 3 means the same
// party in all three even when the state changes in between.
RecordListModel::Rows PartyListPage::rows() const {
  const PartyCardRights session{.staffSession = s_.auth.isQRUser(),
                                .mayUpdate = s_.permissions.hasPermission(kPartiesUpdate),
                                .mayDelete = s_.permissions.hasPermission(kPartiesDelete),
                                .busy = isBusy()};
  const QList<Party> parties = s_.state.partyOperations.getParties();
  RecordListModel::Rows rows;
  rows.ids.reserve(parties.size());
  for (const Party& party : parties) rows.ids.append(party.partyId);
  rows.searchKeys = [parties](int row) { return PartyPageRules::searchKeysOf(parties[row]); };
  // The card function can be called after the page is gone; it then returns a card with the id
  // alone instead of reading the page's state.
  QPointer<const PartyListPage> self(this);
  rows.card = [self, parties, session](int row) {
    const Party& party = parties[row];
    if (!self) return RecordCard{.id = party.partyId};
    // The balance and the deciding flag are read when the card is built, whereas the session's
    // rights were fixed when rows() ran.
    const double balance = self->s_.state.partyBalanceBook.partyBalance(party.partyId);
    const ListedRecordRights rights =
        rightsForRecord(party, session, self->s_.state.writes(), self->decisions_->isDeciding(party.partyId));
    return PartyCards::cardOf(party, balance, rights, self->icons_);
  };
  return rows;
}

// The result may be null. Callers use the pointer before their first wait and copy whatever must
// last longer, as editFlow(*party) does.
const Party* PartyListPage::liveParty(const QString& partyId) const {
  return s_.state.purchasesView.liveParty(partyId);
}

// The spawned coroutines take their strings by value, because these references may end before the
// coroutines do. An unknown action does nothing.
void PartyListPage::act(const QString& partyId, const QString& action) {
  if (action == PartyActions::kOpen) openParty(partyId);
  else if (action == PartyActions::kEdit) spawn(editParty(partyId));
  else if (action == PartyActions::kDelete) spawn(deleteParty(partyId));
  else if (action == ReviewCardActions::kConfirm || action == ReviewCardActions::kReject) spawn(decide(partyId, action));
}

void PartyListPage::openParty(const QString& partyId) {
  const Party* party = liveParty(partyId);
  if (!party) return;
  // With live purchases 3 and 7 and a deleted 9, the sheet opens on 7. The right to create
  // purchases is not asked for here, only when there is nothing to open.
  if (std::optional<Purchase> latest = PartyPageRules::latestPurchaseOf(s_.state.purchasesView.purchases(), partyId)) {
    emit purchaseSheetRequested(*latest);
    return;
  }
  if (!s_.permissions.hasPermission(kPurchasesCreate)) {
    s_.snackBars.showMessage(PartyPageRules::noPurchasesMessage(party->name));
    return;
  }
  emit purchaseSheetRequested(PartyPageRules::newSheetFor(*party, DateTime::now()));
}

Task<> PartyListPage::addParty() {
  if (isBusy() || !s_.permissions.hasPermission(kPartiesCreate)) co_return;
  co_await runBusy(this, &s_.snackBars, addFlow(), RefusalForm::argumentMessage);
}

// The dialog stays open while a party is stored: Save spawns saveNewParty, which accepts the
// dialog only on success, so a refused name can be corrected without typing it again.
Task<> PartyListPage::addFlow() {
  QPointer<PartyListPage> self(this);
  auto* dialog = new CustomerDialog({.title = PurchaseTexts::kAddParty,
                                     .suggestions = s_.state.suggestionMemos.partyMemorySuggestions(),
                                     .nameLabel = PurchaseTexts::kPartyName,
                                     .phoneLabel = PurchaseTexts::kPhoneNumber,
                                     .saveLabel = PurchaseTexts::kSaveParty},
                                    this);
  dialog->setObjectName(QStringLiteral("partyDialog"));
  connect(dialog, &CustomerDialog::saveRequested, this, [this, dialog] { spawn(saveNewParty(dialog)); });
  co_await s_.dialogs.show(dialog);
  // The dialog was created as the page's child, so once the page is gone the pointer must not be
  // touched.
  if (!self) co_return;
  dialog->deleteLater();
}

Task<> PartyListPage::saveNewParty(CustomerDialog* dialog) {
  // The dialog and the page can each disappear while the party is being stored, so both are
  // guarded and checked after the wait.
  QPointer<CustomerDialog> open(dialog);
  QPointer<PartyListPage> self(this);
  SnackBarHost& snackBars = s_.snackBars;
  const QString name = dialog->name().trimmed();
  const bool exists = s_.state.partyOperations.partyExists(Validators::sanitizeString(name));
  // This check comes before the dialog is set busy, so a refusal leaves it ready for another try.
  if (const std::optional<QString> refusal = PartyPageRules::addPartyRefusal(name, exists)) {
    snackBars.showMessage(*refusal);
    co_return;
  }
  // A second press of Save while the party is stored adds nothing twice.
  dialog->setBusy(true);
  // The failure is kept as text and shown only after the guards below have been checked.
  std::optional<QString> failure;
  try {
    co_await s_.state.partyOperations.addParty(name, dialog->phone().trimmed());
  } catch (const std::exception& error) {
    failure = PartyPageRules::addPartyFailure(name, refusalText(error, RefusalForm::full));
  }
  if (!open || !self) co_return;
  dialog->setBusy(false);
  if (failure) {
    snackBars.showMessage(*failure);
    co_return;
  }
  dialog->accept();
  snackBars.showMessage(PartyPageRules::addedMessage(name));
}

Task<> PartyListPage::editParty(QString partyId) {
  if (isBusy() || !s_.permissions.hasPermission(kPartiesUpdate)) co_return;
  const Party* party = liveParty(partyId);
  if (!party) co_return;
  co_await runBusy(this, &s_.snackBars, editFlow(*party), RefusalForm::argumentMessage);
}

// The party is taken by value: the coroutine keeps its own copy, whatever happens to the state's
// list while the dialog is open.
Task<> PartyListPage::editFlow(Party party) {
  QPointer<PartyListPage> self(this);
  AppState& state = s_.state;
  auto* dialog = new CustomerDialog({.title = PurchaseTexts::kEditParty,
                                     .name = party.name,
                                     .phone = party.phone,
                                     .nameLabel = PurchaseTexts::kPartyName,
                                     .phoneLabel = PurchaseTexts::kPhone},
                                    this);
  dialog->setObjectName(QStringLiteral("partyDialog"));
  // Unlike the add dialog, this one closes on Save and the update runs afterwards; a refusal then
  // leaves through runBusy in editParty.
  connect(dialog, &CustomerDialog::saveRequested, dialog, &QDialog::accept);
  const int answer = co_await s_.dialogs.show(dialog);
  if (!self) co_return;
  // deleteLater() only queues the deletion, and the fields are read below before control returns
  // to the event loop.
  dialog->deleteLater();
  if (answer != QDialog::Accepted) co_return;
  co_await state.partyOperations.updateParty(party.partyId, dialog->name().trimmed(), dialog->phone().trimmed());
}

Task<> PartyListPage::deleteParty(QString partyId) {
  if (isBusy() || !s_.permissions.hasPermission(kPartiesDelete)) co_return;
  const Party* party = liveParty(partyId);
  if (!party) co_return;
  // Every refusal of the delete (a read-only device, a missing right, another user's party) is
  // shown: a silent refusal would read as done.
  co_await runBusy(this, &s_.snackBars, deleteFlow(*party), RefusalForm::argumentMessage);
}

Task<> PartyListPage::deleteFlow(Party party) {
  PartyOperations& parties = s_.state.partyOperations;
  // The functions below capture this copy of the id and the state's operations, not the page.
  const QString partyId = party.partyId;
  // A named request: GCC 12 frees a braced aggregate argument of a coroutine twice.
  ConfirmedDelete request{.title = PurchaseTexts::kDeleteParty,
                             .question = PartyPageRules::deleteQuestion(party.name),
                             .refusal = [&parties, partyId] { return parties.checkCanDeleteParty(partyId); },
                             .remove = [&parties, partyId] { return parties.deleteParty(partyId); },
                             .done = PartyPageRules::deletedMessage(party.name)};
  co_await confirmAndDelete(this, s_, std::move(request));
}

// The page's busy flag is not consulted here. The decision runs under the party's id, and rows()
// asks isDeciding() for that id when it works out the card's rights.
Task<> PartyListPage::decide(QString partyId, QString action) {
  const Party* party = liveParty(partyId);
  if (!party) co_return;
  PartyOperations& parties = s_.state.partyOperations;
  // Wrapping the three operations in functions starts none of them; the action and the current
  // review status are passed along to choose by.
  Task<> decision = reviewDecision(action, party->reviewStatus,
                                   {.remove = [&parties, partyId] { return parties.deleteParty(partyId); },
                                    .restore = [&parties, partyId] { return parties.restoreParty(partyId); },
                                    .revert = [&parties, partyId] { return parties.revertPartyEdit(partyId); }});
  co_await decisions_->run(partyId, std::move(decision));
}
