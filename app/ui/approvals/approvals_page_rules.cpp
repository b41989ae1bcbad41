/*
 * Works out the texts and the grouping of the approvals list from plain values, with the current
 * time passed in by the caller. subtitle() builds on age(), and groups() gives the index lists
 * that heading() counts.
 */
#include "ui/approvals/approvals_page_rules.h"

#include "records/review_status.h"
#include "state/pending_review_list.h"
#include "ui/approvals/approvals_texts.h"

namespace ApprovalsPageRules {

QString title(qsizetype entries) { return ApprovalsTexts::kTitleStart + QString::number(entries) + QLatin1Char(')'); }

// Each unit is divided down from the one before: 5,400 seconds are 90 minutes, then 1 hour, so "1h
// ago"; 50 hours give "2d ago". A future time yields a negative or zero minute count, which the
// first test catches.
QString age(const std::optional<DateTime>& pendingAt, const DateTime& now) {
  if (!pendingAt) return QString();
  const std::int64_t seconds = (now.microsecondsSinceEpoch() - pendingAt->microsecondsSinceEpoch()) / 1'000'000;
  const std::int64_t minutes = seconds / 60;
  if (minutes < 1) return ApprovalsTexts::kJustNow;
  if (minutes < 60) return QString::number(minutes) + ApprovalsTexts::kMinutesAgo;
  const std::int64_t hours = minutes / 60;
  if (hours < 24) return QString::number(hours) + ApprovalsTexts::kHoursAgo;
  return QString::number(hours / 24) + ApprovalsTexts::kDaysAgo;
}

QString subtitle(const PendingReviewEntry& entry, const DateTime& now) {
  QString text = isPendingDelete(entry.reviewStatus) ? ApprovalsTexts::kDelete : ApprovalsTexts::kEdit;
  text += ApprovalsTexts::kRequested;
  if (entry.pendingByDeviceName && !entry.pendingByDeviceName->isEmpty())
    text += ApprovalsTexts::kBy + *entry.pendingByDeviceName;
  if (entry.pendingAt) text += ApprovalsTexts::kSeparator + age(entry.pendingAt, now);
  return text;
}

QString Group::heading() const { return kind + QStringLiteral(" (") + QString::number(entries.size()) + QLatin1Char(')'); }

// Groups hold positions in `entries`, not copies, so they are valid only for that same list in the
// same order.
QList<Group> groups(const QList<PendingReviewEntry>& entries) {
  QList<Group> found;
  for (qsizetype i = 0; i < entries.size(); ++i) {
    auto group = std::find_if(found.begin(), found.end(), [&](const Group& g) { return g.kind == entries[i].kind; });
    if (group == found.end()) {
      found.append(Group{.kind = entries[i].kind, .entries = {}});
      // The append may move the list's storage, so the iterator is taken afresh.
      group = found.end() - 1;
    }
    group->entries.append(i);
  }
  return found;
}

}  // namespace ApprovalsPageRules
