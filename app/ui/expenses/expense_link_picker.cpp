/*
 * Shows one of two lists, chosen by whether the row has a picker party, and reports presses as
 * signals. present rebuilds the cards and, beside them, entries_, which maps each card id to the
 * values its signal carries. press looks the id up there and picks the signal. The picker does not
 * alter the row, so its owner must act on the signal and call present again to show the next step.
 */
#include "ui/expenses/expense_link_picker.h"

#include "ui/expenses/expense_link_choices.h"
#include "ui/expenses/expense_texts.h"
#include "ui/kit/button_roles.h"
#include "ui/kit/icons.h"
#include "ui/kit/keyboard_rules.h"
#include "ui/kit/record_card.h"
#include "ui/kit/record_list_model.h"
#include "ui/kit/record_list_view.h"
#include "ui/kit/surface_roles.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using namespace theme_metrics;

const QString kChooseAction = QStringLiteral("choose");
// Has neither the "party:" prefix nor the slash of the other ids, which keeps the three kinds
// apart.
const QString kBackEntry = QStringLiteral("back");
// Entries shown before the list scrolls.
constexpr int kPickerShownEntries = 4;
// Used only to size the view in present.
constexpr int kPickerEntryHeight = 70;

}  // namespace

ExpenseLinkPicker::ExpenseLinkPicker(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("expenseLinkPicker"));
  setAttribute(Qt::WA_StyledBackground);
  setSurfaceRole(this, SurfaceRole::infoCard);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(kSpaceLarge, kSpaceMedium, kSpaceLarge, kSpaceMedium);
  layout->setSpacing(kSpaceSmall);
  auto* head = new QHBoxLayout;
  auto* cart = new QLabel(this);
  cart->setPixmap(Icons::icon(QStringLiteral("shopping_cart"), QColor(theme_colors::kBlue800), 20).pixmap(20, 20));
  heading_ = new QLabel(this);
  heading_->setObjectName(QStringLiteral("pickerHeading"));
  setTextRole(heading_, TextRole::bodyBold);
  unlink_ = new QPushButton(ExpenseTexts::kUnlink, this);
  unlink_->setObjectName(QStringLiteral("unlinkButton"));
  setButtonRole(unlink_, ButtonRole::unlink);
  pressOnEnter(unlink_);
  head->addWidget(cart);
  head->addWidget(heading_, 1);
  head->addWidget(unlink_);
  layout->addLayout(head);
  empty_ = new QLabel(this);
  empty_->setObjectName(QStringLiteral("pickerEmpty"));
  setTextRole(empty_, TextRole::hint);
  layout->addWidget(empty_);
  // Starts with a builder that yields no cards; present supplies the real ones through sync.
  model_ = new RecordListModel(RecordListModel::Builder([] { return QList<RecordCard>(); }), this);
  view_ = new RecordListView(this);
  view_->setObjectName(QStringLiteral("pickerList"));
  view_->setModel(model_);
  layout->addWidget(view_);
  // The action's name is ignored because each card has just one, so the card id is enough.
  connect(view_, &RecordListView::actionTriggered, this, [this](const QString& id, const QString&) { press(id); });
  connect(unlink_, &QPushButton::clicked, this, [this] {
    if (editable_) emit unlinkRequested();
  });
}

// Asks isHidden rather than isVisible, so the text is also reported while the picker itself is not
// on screen.
QString ExpenseLinkPicker::emptyText() const { return empty_->isHidden() ? QString() : empty_->text(); }

void ExpenseLinkPicker::present(const ExpenseRow& row, const QList<Purchase>& purchases, bool editable) {
  editable_ = editable;
  // Emptied with each call, so an id from an earlier step no longer matches unless this step adds
  // it again.
  entries_.clear();
  unlink_->setVisible(row.isLinked());
  unlink_->setEnabled(editable);
  QList<RecordCard> cards;
  // Appends one card whose single action is also its primary one. The action is enabled only when
  // editable, and a card without details gets no second line.
  const auto entry = [&](const QString& id, const QString& icon, QRgb colour, const QString& title,
                         const QString& details, const QString& mark) {
    RecordCard card;
    card.id = id;
    card.icon = Icons::icon(icon, QColor(colour), 20);
    card.title = title;
    if (!details.isEmpty()) card.lines.append({details, QColor(theme_colors::kMutedText)});
    card.actions.append({kChooseAction, Icons::icon(mark, QColor(colour), 20), title, editable});
    card.primaryAction = kChooseAction;
    cards.append(card);
  };
  QString emptyText;
  if (row.pickerParty.isEmpty()) {
    heading_->setText(ExpenseTexts::kSelectParty);
    const QStringList parties = ExpenseLinkChoices::parties(purchases);
    for (qsizetype i = 0; i < parties.size(); ++i) {
      // The id is only the position in this list, such as "party:0"; the name itself is kept in
      // entries_.
      const QString id = QStringLiteral("party:") + QString::number(i);
      entries_.insert(id, {parties[i]});
      entry(id, QStringLiteral("store"), theme_colors::kBlue800, parties[i], QString(), QStringLiteral("chevron_right"));
    }
    if (parties.isEmpty()) emptyText = ExpenseTexts::kNoSavedPurchaseRows;
  } else {
    heading_->setText(ExpenseTexts::kSelectPurchase);
    // The back entry carries no values. It is added before the rows are looked up, so the user can
    // return even from a party with no rows.
    entries_.insert(kBackEntry, {});
    entry(kBackEntry, QStringLiteral("arrow_back"), theme_colors::kBlueGrey, row.pickerParty, QString(),
          QStringLiteral("arrow_back"));
    const QList<ExpenseLinkChoice> choices = ExpenseLinkChoices::rowsOf(purchases, row.pickerParty);
    for (const ExpenseLinkChoice& choice : choices) {
      // Joins both ids, for example "P7/L2", so that lines of different purchases stay distinct
      // even if their line ids are equal.
      const QString id = choice.purchaseId + QLatin1Char('/') + choice.lineId;
      entries_.insert(id, {choice.purchaseId, choice.product, choice.lineId});
      // Both ids must match for the row to count as linked.
      const bool linked =
          row.linkedPurchaseId == choice.purchaseId && row.linkedPurchaseLineId == choice.lineId;
      entry(id, QStringLiteral("receipt_long"), linked ? theme_colors::kGreen700 : theme_colors::kBlue800, choice.product,
            choice.details, linked ? QStringLiteral("check_circle") : QStringLiteral("radio_button_unchecked"));
      // Tints the card that the entry call above has just appended, so it must stay after that
      // call.
      if (linked) cards.last().tint = QColor(theme_colors::kGreen50);
    }
    if (choices.isEmpty()) emptyText = ExpenseTexts::kNoRowsForParty;
  }
  empty_->setText(emptyText);
  empty_->setVisible(!emptyText.isEmpty());
  model_->sync(cards);
  view_->setVisible(!cards.isEmpty());
  // Two cards give 2 * 70 + 4 = 144 pixels; nine are capped at four, giving 284, and the rest
  // scroll.
  view_->setFixedHeight(int(std::min<qsizetype>(cards.size(), kPickerShownEntries)) * kPickerEntryHeight + 4);
}

void ExpenseLinkPicker::press(const QString& id) {
  // Checked here as well as on the card's action, so a press without the right, or with an id not
  // in the current step, does nothing.
  if (!editable_ || !entries_.contains(id)) return;
  const QStringList entry = entries_.value(id);
  // The size of the entry tells the kinds apart: one value is a party, three are a purchase row.
  // The back entry is empty and must be tested first, or the last branch would index into an empty
  // list.
  if (id == kBackEntry) emit partyCleared();
  else if (entry.size() == 1) emit partyChosen(entry[0]);
  else emit purchaseRowChosen(entry[0], entry[1], entry[2]);
}
