#pragma once

// What the pending approvals page says about its entries, decided without widgets.

#include "base/date_time.h"

#include <QList>
#include <QString>
#include <optional>

struct PendingReviewEntry;

namespace ApprovalsPageRules {

// "Pending Approvals (4)".
QString title(qsizetype entries);
// How long ago `pendingAt` was, in whole units cut towards zero ("just now", "5m ago", "3h ago",
// "2d ago"); a time in the future is "just now", no time an empty text.
QString age(const std::optional<DateTime>& pendingAt, const DateTime& now);
// "Delete requested by Till 2 · 5m ago"; the device and the age only when known.
QString subtitle(const PendingReviewEntry& entry, const DateTime& now);

// The entries of one kind, in the order the kind first appears.
struct Group {
  QString kind;
  QList<qsizetype> entries;
  // "Sale (1)".
  QString heading() const;
};
QList<Group> groups(const QList<PendingReviewEntry>& entries);

}  // namespace ApprovalsPageRules
