/*
 * Shows the state's pending reviews as a grouped list of cards and carries out what is pressed on
 * them. A change counter or a decision calls refresh(), which renews the model and the title's
 * count; rows() supplies the ids and a function that makes each card. A press comes back as a card
 * id and an action name. decide() then looks the entry up again and hands its task to decisions_,
 * which calls refresh() when the decision starts and when it ends.
 */
#include "ui/approvals/pending_approvals_page.h"

#include "async/spawn.h"
#include "records/review_status.h"
#include "state/app_state.h"
#include "state/pending_review_list.h"
#include "ui/access/review_decisions.h"
#include "ui/approvals/approval_cards.h"
#include "ui/approvals/approvals_page_rules.h"
#include "ui/approvals/approvals_texts.h"
#include "ui/kit/page_title_bar.h"
#include "ui/kit/record_list_panel.h"
#include "ui/kit/record_list_view.h"

#include <QPointer>
#include <QVBoxLayout>
#include <memory>

namespace {
constexpr int kApprovalIconSize = 22;
}  // namespace

PendingApprovalsPage::PendingApprovalsPage(Services services, QWidget* parent)
    : Page(parent), s_(services), icons_(ReviewCardIcons::make(kApprovalIconSize)) {
  setObjectName(QStringLiteral("pendingApprovalsPage"));
  decisions_ = new ReviewDecisions(s_.snackBars, [this] { refresh(); }, this);
  model_ = new RecordListModel(RecordListModel::RowsBuilder([this] { return rows(); }), this);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  titleBar_ = new PageTitleBar(ApprovalsPageRules::title(0), {.back = true}, this);
  layout->addWidget(titleBar_);
  list_ = new RecordListPanel(*model_, {.noRecords = ApprovalsTexts::kNothing, .noMatch = ApprovalsTexts::kNothing},
                              this);
  list_->view()->setAccessibleName(ApprovalsTexts::kButton);
  layout->addWidget(list_, 1);

  connect(titleBar_, &PageTitleBar::backClicked, this, &PendingApprovalsPage::closeRequested);
  connect(list_->view(), &RecordListView::actionTriggered, this,
          [this](const QString& id, const QString& action) { spawn(decide(id, action)); });
  // Every kind the list shows raises one of these counters when its records change.
  for (ChangeCounter* counter : {&s_.state.salesVersion, &s_.state.partiesVersion, &s_.state.customersVersion,
                                 &s_.state.itemsVersion, &s_.state.purchasesVersion, &s_.state.expensesVersion})
    counter->addListener(this, [this] { refresh(); });
  // Comes after all members are set, because refresh() uses the model and the title bar, and the
  // cards ask decisions_.
  refresh();
  setFocusProxy(list_->view());
}

void PendingApprovalsPage::refresh() {
  model_->refresh();
  titleBar_->setTitle(ApprovalsPageRules::title(s_.state.pendingReviews.pendingReviewCount()));
}

RecordListModel::Rows PendingApprovalsPage::rows() const {
  const auto entries = std::make_shared<const QList<PendingReviewEntry>>(s_.state.pendingReviews.allPendingReviews());
  const bool staffSession = !s_.state.isOwnerAdminSession();
  // Taken once per build, so the ages on all cards are measured from the same moment and move on
  // only with the next refresh.
  const DateTime now = DateTime::now();
  // Each row is a kind's heading (-1 - group) or an entry (its index).
  auto order = std::make_shared<QList<qsizetype>>();
  auto headings = std::make_shared<QList<RecordCard>>();
  RecordListModel::Rows rows;
  // For entries of the kinds Sale, Party, Sale the groups hold 0, 2 and 1, and `order` becomes -1,
  // 0, 2, -2, 1.
  for (const ApprovalsPageRules::Group& group : ApprovalsPageRules::groups(*entries)) {
    headings->append(ApprovalCards::headingCard(group.kind, group.heading()));
    // The size is read after the append, so the first heading is stored as -1 and zero stays free
    // for the first entry.
    order->append(-headings->size());
    rows.ids.append(headings->last().id);
    for (qsizetype index : group.entries) {
      order->append(index);
      rows.ids.append(ApprovalCards::idOf((*entries)[index]));
    }
  }
  // The card function shares ownership of the lists and holds the page weakly, so it can be called
  // after rows() has returned. Its row numbers match rows.ids because both lists are filled in
  // step.
  QPointer<const PendingApprovalsPage> self(this);
  rows.card = [self, entries, order, headings, staffSession, now](int row) {
    const qsizetype at = (*order)[row];
    // Undoes the heading code: -1 gives heading 0, -2 gives heading 1.
    if (at < 0) return (*headings)[-at - 1];
    const PendingReviewEntry& entry = (*entries)[at];
    // Without the page there are neither icons nor decisions to ask, so the card carries its id
    // alone.
    if (!self) return RecordCard{.id = ApprovalCards::idOf(entry)};
    return ApprovalCards::entryCard(entry, now, staffSession, self->decisions_->isDeciding(ApprovalCards::idOf(entry)),
                                    self->icons_);
  };
  return rows;
}

Task<> PendingApprovalsPage::decide(QString id, QString action) {
  // The entry as the state lists it now: a stale card decides nothing.
  const QList<PendingReviewEntry> entries = s_.state.pendingReviews.allPendingReviews();
  const auto entry = std::find_if(entries.begin(), entries.end(),
                                  [&id](const PendingReviewEntry& e) { return ApprovalCards::idOf(e) == id; });
  if (entry == entries.end()) co_return;
  PendingReviewEntry::Action run;
  if (action == ReviewCardActions::kConfirm) run = entry->onConfirm;
  else if (action != ReviewCardActions::kReject) co_return;
  else if (isPendingDelete(entry->reviewStatus)) run = entry->onReject;
  else if (entry->onRevert) run = *entry->onRevert;
  else co_return;
  // The key is the card's id, the same text rows() passes to isDeciding(), so the pressed card is
  // the one whose actions are disabled.
  co_await decisions_->run(id, run());
}
