/*
 * Puts the marks of a review on a painted card. The tint is set for any status, while the rest is
 * added just for a pending delete or a pending edit. A staff session gets the badge and returns
 * before the actions, so one call adds either a badge or actions, not both.
 */
#include "ui/access/review_card_parts.h"

#include "records/review_status.h"
#include "ui/access/review_controls.h"
#include "ui/kit/icons.h"
#include "ui/kit/theme_colors.h"

namespace {

const QColor kDecisionGreen(theme_colors::kGreen800);
const QColor kDecisionOrange(theme_colors::kOrange900);
const CardBadge kPendingBadge{.foreground = QColor(theme_colors::kOnWarningContainer),
                              .background = QColor(theme_colors::kPendingContainer),
                              .border = QColor(theme_colors::kPendingBorder)};

}  // namespace

ReviewCardIcons ReviewCardIcons::make(int size) {
  return {.confirm = Icons::icon(QStringLiteral("check_circle"), kDecisionGreen, size),
          .restore = Icons::icon(QStringLiteral("restore"), kDecisionOrange, size),
          .revert = Icons::icon(QStringLiteral("undo"), kDecisionOrange, size)};
}

void addReviewParts(RecordCard& card, int reviewStatus, bool staffSession, bool deciding, const ReviewCardIcons& icons,
                    bool revertible) {
  // Set before the early return, so a status that is not under review resets the tint. Badges and
  // actions are appended without clearing, so a second call on the same card would double them.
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
  // A pending delete passes whatever `revertible` says; an edit that cannot be reverted ends with
  // one action.
  if (!deleting && !revertible) return;
  card.actions.append({.name = ReviewCardActions::kReject,
                       .icon = deleting ? icons.restore : icons.revert,
                       .tip = deleting ? QStringLiteral("Restore") : QStringLiteral("Revert edit"),
                       .enabled = !deciding});
}
