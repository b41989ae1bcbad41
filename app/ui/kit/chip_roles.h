#pragma once

#include <QString>

class QLabel;

// Small rounded labels by what they say: chips, badges and the notices standing in a page. Each
// role is one text colour, fill, border, size, weight, corner radius and padding, taken from the
// theme's tokens; a label names its role and the application's sheet gives it the look, also where
// the role follows the data (a status among a few).
enum class ChipRole {
  // A sale row waiting for approval, and one whose deletion waits.
  pendingRow,
  pendingDeletionRow,
  // A record waiting for a review.
  pendingReview,
  // A generated credential that works once.
  singleUse,
  // The update dialog's header: the round badge of its icon and the chip of the new version.
  updateBadge,
  updateVersion,
  // The home bar: the version, the count of approvals waiting, the offline and test badges.
  appVersion,
  approvalsCount,
  offlineBadge,
  testBadge,
  // The app lock's state in the settings.
  lockOn,
  lockOff,
  // An employee's initials in a round avatar.
  avatar,
  // The count of pages on a document preview's bar.
  previewCount,
  // Notices: a warning, a locked action, a pending record and a tinted summary.
  warningNotice,
  lockedNotice,
  pendingNotice,
  accentNotice,
  // A salary card's day counts, each in a circle tinted in its status's colour.
  presentDays,
  absentDays,
  halfDays,
  // A salary sheet's status badge: waiting for its payment, partly paid, paid.
  salaryPending,
  salaryPartial,
  salaryPaid,
  // The attendance summary's count of each status, in a tinted square.
  presentCount,
  absentCount,
  halfDayCount,
  leaveCount,
  // The profit card's tags of its sales, purchases and expenses.
  salesTag,
  purchasesTag,
  expensesTag,
};

namespace ChipRoles {
// One rule per role, for the application's sheet.
QString sheetRules();
}  // namespace ChipRoles

// Gives the label the look of `role`; a label already shown takes a changed role at once.
void setChipRole(QLabel* label, ChipRole role);
