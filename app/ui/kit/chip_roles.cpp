/*
 * Turns the chip roles into style-sheet rules and marks labels with their role. One table built at
 * compile time pairs a role with its name and its look, and both public functions go through it,
 * so the names in the sheet and on the labels agree. For the sheet, the table is given
 * chipRoleRules, which turns one look into rule text. A label gets no colours of its own here, so
 * a look is changed in its table row.
 */
#include "ui/kit/chip_roles.h"

#include "ui/kit/look_role_table.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"

#include <QLabel>

namespace {

// The rows fill this by position, so the order of the fields matters: in pendingRow's {kOrange900,
// kPendingContainer, 0, ...} the 0 is the border. The members are plain numbers and a character
// pointer because a QString could not be part of a constexpr table.
struct ChipLook {
  QRgb text;
  QRgb fill;
  QRgb border;  // 0: none
  int pixelSize;  // 0 keeps the inherited size, and a weight of 0 the inherited weight
  int weight;
  int radius;
  // Written as in a style sheet: "2px 8px" is 2 pixels above and below and 8 at the sides.
  const char* padding;
};

// Half the profile avatar's 56 pixels, so the avatar is a circle.
constexpr int kAvatarRadius = 28;
// Half the update badge's 52 pixels.
constexpr int kUpdateBadgeRadius = 26;
// Half a salary card's day count's 40 pixels.
constexpr int kDayCountRadius = 20;

// Looks that differ only in their colours, one per member of a small set.
constexpr ChipLook dayCount(QRgb text, QRgb fill) {
  // The look sets a radius but no width or height, so it makes a circle only on a label that is
  // itself 40 by 40 pixels.
  return {text, fill, 0, theme_metrics::kTextSubtitle, theme_metrics::kWeightBold, kDayCountRadius, "0px"};
}
// The salary roles pass the attendance tints: pending takes the half day's, partial the leave's
// and paid the present's. Changing one of those tokens therefore recolours the salary badges too.
constexpr ChipLook salaryBadge(QRgb text, QRgb fill) {
  return {text, fill, 0, theme_metrics::kTextSmall, theme_metrics::kWeightSemiBold, theme_metrics::kRadiusButton,
          "4px 12px"};
}
// Takes the same present, absent and half-day tints as dayCount, but with other text colours.
constexpr ChipLook statusCount(QRgb text, QRgb fill) {
  return {text, fill, 0, theme_metrics::kTextTitle, theme_metrics::kWeightBold, theme_metrics::kRadiusCard, "0px"};
}
constexpr ChipLook figureTag(QRgb text, QRgb fill) {
  return {text, fill, 0, theme_metrics::kTextSmall, theme_metrics::kWeightBold, theme_metrics::kRadiusSmall, "0"};
}

// The array's length is deduced from the rows, which works only while all of them have one type;
// that is why each row spells out Entry. The rows stand in the order of the ChipRole enumerators.
constexpr auto chipRoleTable() {
  using namespace theme_colors;
  using namespace theme_metrics;
  constexpr const char* kChipPadding = "2px 8px";
  // A notice's padding is kSpaceLarge.
  constexpr const char* kNoticePadding = "12px";
  using Entry = LookRoleEntry<ChipRole, ChipLook>;
  // A border equal to the fill, as in lockedNotice and accentNotice, does not show, but it gives
  // them a border like the other two notices.
  return std::array{
      Entry{ChipRole::pendingRow, "pendingRow",
            {kOrange900, kPendingContainer, 0, kTextSmall, kWeightSemiBold, kRadiusChip, kChipPadding}},
      Entry{ChipRole::pendingDeletionRow, "pendingDeletionRow",
            {kRed700, kRed50, 0, kTextSmall, kWeightSemiBold, kRadiusChip, kChipPadding}},
      Entry{ChipRole::pendingReview, "pendingReview",
            {kOnWarningContainer, kPendingContainer, kPendingBorder, kTextSmall, 0, kRadiusChip, kChipPadding}},
      Entry{ChipRole::singleUse, "singleUse",
            {kOnWarningContainer, kPendingContainer, kPendingBorder, kTextCaption, kWeightBold, kRadiusChip,
             kChipPadding}},
      Entry{ChipRole::updateBadge, "updateBadge", {kOnHeader, kOnHeaderBadge, 0, 0, 0, kUpdateBadgeRadius, "0"}},
      Entry{ChipRole::updateVersion, "updateVersion",
            {kOnHeader, kOnHeaderChip, 0, kTextSmall, kWeightSemiBold, kRadiusChip, "3px 10px"}},
      Entry{ChipRole::appVersion, "appVersion",
            {kAccentText, kAccentChip, 0, kTextCaption, kWeightSemiBold, kRadiusMedium, "2px 6px"}},
      Entry{ChipRole::approvalsCount, "approvalsCount",
            {kOnHeader, kError, 0, kTextCaption, kWeightBold, kRadiusChip, "0px 4px"}},
      Entry{ChipRole::offlineBadge, "offlineBadge",
            {kMutedText, kPressedSurface, kBorder, kTextCaption, kWeightBold, kRadiusChip, kChipPadding}},
      Entry{ChipRole::testBadge, "testBadge",
            {kOnTestBadge, kTestBadge, 0, kTextCaption, kWeightBold, kRadiusChip, kChipPadding}},
      Entry{ChipRole::lockOn, "lockOn", {kGreen800, kGreen50, 0, kTextSmall, kWeightSemiBold, kRadiusChip, kChipPadding}},
      Entry{ChipRole::lockOff, "lockOff",
            {kGrey700, kSurfaceContainerHighest, 0, kTextSmall, kWeightSemiBold, kRadiusChip, kChipPadding}},
      Entry{ChipRole::avatar, "avatar",
            {kOnTonalContainer, kAccentContainer, 0, kTextTitle, kWeightBold, kAvatarRadius, "0px"}},
      Entry{ChipRole::previewCount, "previewCount",
            {kSurface, kOnTonalContainer, kSurface, kTextSmall, kWeightSemiBold, kRadiusCard, kChipPadding}},
      Entry{ChipRole::warningNotice, "warningNotice",
            {kOnWarningContainer, kWarningContainer, kWarningBorder, 0, kWeightSemiBold, kRadiusMedium, kNoticePadding}},
      Entry{ChipRole::lockedNotice, "lockedNotice",
            {kMutedText, kDividerLight, kDividerLight, 0, kWeightSemiBold, kRadiusMedium, kNoticePadding}},
      Entry{ChipRole::pendingNotice, "pendingNotice",
            {kOnWarningContainer, kPendingContainer, kPendingBorder, 0, kWeightSemiBold, kRadiusMedium,
             kNoticePadding}},
      Entry{ChipRole::accentNotice, "accentNotice",
            {kOnTonalContainer, kAccentChip, kAccentChip, 0, kWeightSemiBold, kRadiusMedium, kNoticePadding}},
      Entry{ChipRole::presentDays, "presentDays", dayCount(kOnPresentTint, kPresentTint)},
      Entry{ChipRole::absentDays, "absentDays", dayCount(kOnAbsentTint, kAbsentTint)},
      Entry{ChipRole::halfDays, "halfDays", dayCount(kOnHalfDayTint, kHalfDayTint)},
      Entry{ChipRole::salaryPending, "salaryPending", salaryBadge(kOnHalfDayTint, kHalfDayTint)},
      Entry{ChipRole::salaryPartial, "salaryPartial", salaryBadge(kOnLeaveTint, kLeaveTint)},
      Entry{ChipRole::salaryPaid, "salaryPaid", salaryBadge(kOnPresentTint, kPresentTint)},
      Entry{ChipRole::presentCount, "presentCount", statusCount(kPresentText, kPresentTint)},
      Entry{ChipRole::absentCount, "absentCount", statusCount(kAbsentText, kAbsentTint)},
      Entry{ChipRole::halfDayCount, "halfDayCount", statusCount(kHalfDayText, kHalfDayTint)},
      Entry{ChipRole::leaveCount, "leaveCount", statusCount(kLeaveText, kLeaveTint)},
      Entry{ChipRole::salesTag, "salesTag", figureTag(kOnSalesTag, kSalesTag)},
      Entry{ChipRole::purchasesTag, "purchasesTag", figureTag(kOnPurchasesTag, kPurchasesTag)},
      Entry{ChipRole::expensesTag, "expensesTag", figureTag(kOnExpensesTag, kExpensesTag)},
  };
}

// The last argument is both the last enumerator of ChipRole and the last row, so a role appended
// after expensesTag has to be named here as well.
constexpr LookRoleTable kChipRoles{"chipRole", chipRoleTable(), ChipRole::expensesTag};

// Handed to the table as a callback. The zeros for "none" and "inherited" pass through unchanged,
// and only the padding is converted, to a QString.
QString chipRoleRules(const QString& selector, const ChipLook& look) {
  return ThemeStyle::Rules::chip(selector,
                                 {.text = look.text,
                                  .fill = look.fill,
                                  .border = look.border,
                                  .pixelSize = look.pixelSize,
                                  .weight = look.weight,
                                  .radius = look.radius,
                                  .padding = QString::fromLatin1(look.padding)});
}

}  // namespace

namespace ChipRoles {

QString sheetRules() { return kChipRoles.rules("QLabel", chipRoleRules); }

}  // namespace ChipRoles

void setChipRole(QLabel* label, ChipRole role) { kChipRoles.set(label, role); }
