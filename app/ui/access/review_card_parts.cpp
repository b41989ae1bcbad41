#include "ui/access/review_card_parts.h"

#include "records/review_status.h"
#include "ui/access/review_controls.h"
#include "ui/shell/shell_icons.h"

namespace {

const QColor kDecisionGreen(0x2E, 0x7D, 0x32);
const QColor kDecisionOrange(0xE6, 0x51, 0x00);
const CardBadge kPendingBadge{.foreground = QColor(0xA8, 0x3B, 0x00),
                              .background = QColor(0xFF, 0xF3, 0xE0),
                              .border = QColor(0xFF, 0xB7, 0x4D)};

}  // namespace

ReviewCardIcons ReviewCardIcons::make(int size) {
  return {.confirm = ShellIcons::icon(QStringLiteral("check_circle"), kDecisionGreen, size),
          .restore = ShellIcons::icon(QStringLiteral("restore"), kDecisionOrange, size),
          .revert = ShellIcons::icon(QStringLiteral("undo"), kDecisionOrange, size)};
}

void addReviewParts(RecordCard& card, int reviewStatus, bool staffSession, bool deciding, const ReviewCardIcons& icons) {
  card.tint = reviewTint(reviewStatus);
  const bool deleting = isPendingDelete(reviewStatus);
  if (!deleting && !isPendingEdit(reviewStatus)) return;
  if (staffSession) {
    CardBadge badge = kPendingBadge;
    badge.text = deleting ? QStringLiteral("Pending delete") : QStringLiteral("Pending edit");
    card.badges.append(badge);
    return;
  }
  card.actions.append({.name = ReviewCardActions::kConfirm,
                       .icon = icons.confirm,
                       .tip = deleting ? QStringLiteral("Confirm deletion") : QStringLiteral("Confirm edit"),
                       .enabled = !deciding});
  card.actions.append({.name = ReviewCardActions::kReject,
                       .icon = deleting ? icons.restore : icons.revert,
                       .tip = deleting ? QStringLiteral("Restore") : QStringLiteral("Revert edit"),
                       .enabled = !deciding});
}
