/*
 * Supplies the fixed text pieces that the approvals code joins with counts, names and ages. The
 * blanks at their edges are part of the wording, as the pieces are joined without adding any.
 */
#pragma once

// Every word the pending approvals page shows.

#include <QString>

namespace ApprovalsTexts {
// The bracket stays open here; title() adds the number and closes it.
inline const QString kTitleStart = QStringLiteral("Pending Approvals (");
inline const QString kNothing = QStringLiteral("Nothing awaiting approval.");
inline const QString kDelete = QStringLiteral("Delete");
inline const QString kEdit = QStringLiteral("Edit");
inline const QString kRequested = QStringLiteral(" requested");
inline const QString kBy = QStringLiteral(" by ");
inline const QString kSeparator = QStringLiteral(" · ");
inline const QString kJustNow = QStringLiteral("just now");
inline const QString kMinutesAgo = QStringLiteral("m ago");
inline const QString kHoursAgo = QStringLiteral("h ago");
inline const QString kDaysAgo = QStringLiteral("d ago");
// The home app bar's button.
inline const QString kButton = QStringLiteral("Pending approvals");
}  // namespace ApprovalsTexts
