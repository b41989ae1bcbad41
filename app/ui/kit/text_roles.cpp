/*
 * Maps text roles to a font size, weight, colour, slant and padding, and turns them into style
 * sheet rules. textRoleTable() holds the looks, textRoleDeclarations() writes one look as
 * declarations, and textRoleRules() wraps these in a selector. sheetRules() runs this over the
 * table for the application's sheet, while setTextRole() gives a single widget its role. A value
 * left at 0 writes no declaration, so a role changes only what its row names and the rest comes
 * from the widget's other rules or its font.
 */
#include "ui/kit/text_roles.h"

#include "ui/kit/look_role_table.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"

#include <QWidget>

namespace {

// Built at compile time from the theme's constants, so a changed size or colour token reaches the
// roles that use it without an edit here. A row pairs the role with its name as text and its look;
// the two spellings have to be kept the same by hand when a role is renamed.
constexpr auto textRoleTable() {
  using namespace theme_colors;
  using namespace theme_metrics;
  using RoleEntry = LookRoleEntry<TextRole, TextRoles::Look>;
  // Each look reads size, weight, colour, padding and horizontal padding, and trailing values may
  // be left out. sectionTitle has colour 0 and keeps the colour it finds; errorText sets a colour
  // alone; emphasis sets a weight alone. Weight 0 is not kWeightNormal: caption leaves the weight
  // as it is, while smallHint asks for the normal one. The two remark roles name their members,
  // because italic cannot be reached by position without filling in those before it.
  return std::array{
      RoleEntry{TextRole::dialogTitle, "dialogTitle", {kTextTitle, kWeightSemiBold, kText}},
      RoleEntry{TextRole::pageHeading, "pageHeading", {kTextTitle, kWeightSemiBold, kHeadingText}},
      RoleEntry{TextRole::strongTitle, "strongTitle", {kTextTitle, kWeightBold, kText}},
      RoleEntry{TextRole::headerTitle, "headerTitle", {kTextTitle, kWeightBold, kOnHeader}},
      RoleEntry{TextRole::panelTitle, "panelTitle", {kTextTitle, kWeightBold, kHeadingText}},
      RoleEntry{TextRole::dangerTitle, "dangerTitle", {kTextTitle, kWeightSemiBold, kDangerText}},
      RoleEntry{TextRole::cardTitle, "cardTitle", {kTextTitleSmall, kWeightSemiBold, kHeadingText}},
      RoleEntry{TextRole::barTitle, "barTitle", {kTextTitle, kWeightMedium, kSurface}},
      RoleEntry{TextRole::dialogHeading, "dialogHeading", {kTextTitleSmall, kWeightBold, kHeadingText}},
      RoleEntry{TextRole::periodTitle, "periodTitle", {kTextTitleSmall, kWeightBold, kText}},
      RoleEntry{TextRole::periodHeading, "periodHeading", {kTextTitleSmall, kWeightSemiBold, kText}},
      RoleEntry{TextRole::totalFigure, "totalFigure", {kTextTitleSmall, kWeightBold, kAccentText}},
      RoleEntry{TextRole::staffCount, "staffCount", {kTextTitle, kWeightBold, kBlue800}},
      RoleEntry{TextRole::staffGood, "staffGood", {kTextTitle, kWeightBold, kGreen800}},
      RoleEntry{TextRole::codeDisplay, "codeDisplay", {kTextDisplay, kWeightBold, kHeadingText}},
      RoleEntry{TextRole::generatedCode, "generatedCode", {kTextCode, kWeightBold, kHeadingText}},
      RoleEntry{TextRole::sectionTitle, "sectionTitle", {kTextSubtitle, kWeightSemiBold, 0}},
      RoleEntry{TextRole::cardHeading, "cardHeading", {kTextSubtitle, kWeightBold, kHeadingText}},
      RoleEntry{TextRole::sectionHeading, "sectionHeading", {kTextSubtitle, kWeightSemiBold, kHeadingText}},
      RoleEntry{TextRole::totalLine, "totalLine", {kTextSubtitle, kWeightBold, kText}},
      RoleEntry{TextRole::loadingMessage, "loadingMessage", {kTextSubtitle, kWeightMedium, kHintText}},
      RoleEntry{TextRole::emptyList, "emptyList", {kTextBodyLarge, 0, kMutedText}},
      RoleEntry{TextRole::emptyHint, "emptyHint", {kTextBody, kWeightNormal, kHintText}},
      RoleEntry{TextRole::emptyPanel, "emptyPanel", {kTextBody, kWeightNormal, kMutedText, kSpaceXXLarge}},
      RoleEntry{TextRole::emptyActivity, "emptyActivity", {kTextBody, 0, kHintText, kSpaceXXLarge}},
      RoleEntry{TextRole::emptyActivityCompact, "emptyActivityCompact", {kTextBody, 0, kHintText, kSpaceXLarge}},
      RoleEntry{TextRole::activityDay, "activityDay", {kTextCaption, kWeightBold, kHintText, kSpaceSmall, 0}},
      RoleEntry{TextRole::body, "body", {kTextBody, 0, kText}},
      RoleEntry{TextRole::bodyStrong, "bodyStrong", {kTextBody, kWeightSemiBold, kHeadingText}},
      RoleEntry{TextRole::bodyBold, "bodyBold", {kTextBody, kWeightBold, kHeadingText}},
      RoleEntry{TextRole::quotedName, "quotedName", {kTextBodyLarge, kWeightBold, 0}},
      RoleEntry{TextRole::bodyEmphasis, "bodyEmphasis", {kTextBody, kWeightSemiBold, kText}},
      RoleEntry{TextRole::bodyEmphasisInherited, "bodyEmphasisInherited", {kTextBody, kWeightSemiBold, 0}},
      RoleEntry{TextRole::bodySecondary, "bodySecondary", {kTextBody, 0, kBodyText}},
      RoleEntry{TextRole::bodySecondaryStrong, "bodySecondaryStrong", {kTextBody, kWeightSemiBold, kBodyText}},
      RoleEntry{TextRole::bodyMuted, "bodyMuted", {kTextBody, kWeightNormal, kMutedText}},
      RoleEntry{TextRole::fieldPrefix, "fieldPrefix", {kTextBody, kWeightMedium, kSecondaryText}},
      RoleEntry{TextRole::salaryFigure, "salaryFigure", {kTextBody, kWeightSemiBold, kPositiveFigure}},
      RoleEntry{TextRole::salaryCalculated, "salaryCalculated", {kTextBody, kWeightBold, kText}},
      RoleEntry{TextRole::salaryPaid, "salaryPaid", {kTextBody, kWeightSemiBold, kSalaryPaid}},
      RoleEntry{TextRole::salaryRemaining, "salaryRemaining", {kTextBody, kWeightSemiBold, kSalaryRemaining}},
      RoleEntry{TextRole::owedBalance, "owedBalance", {kTextBodyLarge, kWeightBold, kOwedBalance}},
      RoleEntry{TextRole::settledBalance, "settledBalance", {kTextBodyLarge, kWeightBold, kSettledBalance}},
      RoleEntry{TextRole::paymentTitle, "paymentTitle", {kTextBodyLarge, kWeightBold, kHeadingText}},
      RoleEntry{TextRole::paymentAmount, "paymentAmount", {kTextBodyLarge, kWeightBold, kPaymentTone}},
      RoleEntry{TextRole::paymentDetail, "paymentDetail", {kTextSmall, kWeightMedium, kPaymentTone}},
      RoleEntry{TextRole::fieldCaption, "fieldCaption", {kTextLabel, kWeightMedium, kText}},
      RoleEntry{TextRole::profitLabel, "profitLabel", {kTextLabel, kWeightSemiBold, kProfitLabel}},
      RoleEntry{TextRole::lossLabel, "lossLabel", {kTextLabel, kWeightSemiBold, kLossLabel}},
      RoleEntry{TextRole::note, "note", {kTextLabel, 0, kMutedText}},
      RoleEntry{TextRole::noteHint, "noteHint", {kTextLabel, 0, kHintText}},
      RoleEntry{TextRole::caption, "caption", {kTextSmall, 0, kMutedText}},
      RoleEntry{TextRole::hint, "hint", {kTextSmall, 0, kHintText}},
      RoleEntry{TextRole::detail, "detail", {kTextSmall, 0, kSecondaryText}},
      RoleEntry{TextRole::fieldLabel, "fieldLabel", {kTextSmall, kWeightMedium, kSecondaryText}},
      RoleEntry{TextRole::boxCaption, "boxCaption", {kTextSmall, kWeightMedium, kMutedText}},
      RoleEntry{TextRole::fieldError, "fieldError", {kTextSmall, 0, kErrorText}},
      RoleEntry{TextRole::fieldWarning, "fieldWarning", {kTextSmall, kWeightMedium, kErrorText}},
      RoleEntry{TextRole::linkDetail, "linkDetail", {kTextSmall, kWeightMedium, kLinkText}},
      RoleEntry{TextRole::brokenLinkDetail, "brokenLinkDetail", {kTextSmall, kWeightMedium, kDangerText}},
      RoleEntry{TextRole::smallHint, "smallHint", {kTextCaption, kWeightNormal, kMutedText}},
      RoleEntry{TextRole::smallError, "smallError", {kTextCaption, kWeightSemiBold, kErrorText}},
      RoleEntry{TextRole::tinyFigure, "tinyFigure", {kTextTiny, kWeightSemiBold, kMutedText}},
      RoleEntry{TextRole::barCaption, "barCaption", {kTextSmall, kWeightNormal, kSurface}},
      RoleEntry{TextRole::errorLine, "errorLine", {kTextLabel, 0, kErrorText}},
      RoleEntry{TextRole::failureLine, "failureLine", {kTextLabel, 0, kError}},
      RoleEntry{TextRole::warningLine, "warningLine", {kTextLabel, 0, kOnWarningContainer}},
      RoleEntry{TextRole::errorText, "errorText", {0, 0, kErrorText}},
      RoleEntry{TextRole::failureText, "failureText", {0, 0, kError}},
      RoleEntry{TextRole::failurePanel, "failurePanel", {kTextBody, kWeightNormal, kError, kSpaceXXLarge}},
      RoleEntry{TextRole::hintText, "hintText", {0, 0, kHintText}},
      RoleEntry{TextRole::mutedText, "mutedText", {0, 0, kMutedText}},
      RoleEntry{TextRole::secondaryText, "secondaryText", {0, 0, kSecondaryText}},
      RoleEntry{TextRole::emphasis, "emphasis", {0, kWeightSemiBold, 0}},
      RoleEntry{TextRole::onErrorBox, "onErrorBox", {0, 0, kOnErrorContainer}},
      RoleEntry{TextRole::remark, "remark", {.colour = kMutedText, .italic = true}},
      RoleEntry{TextRole::warningRemark, "warningRemark", {.colour = kOnWarningContainer, .italic = true}},
      RoleEntry{TextRole::userName, "userName", {0, kWeightSemiBold, kAccentText}},
      RoleEntry{TextRole::dangerText, "dangerText", {0, kWeightSemiBold, kDangerText}},
      RoleEntry{TextRole::accentGlyph, "accentGlyph", {0, 0, kAccent}},
  };
}

// The property name differs from that of the surface roles, so one widget can carry a text role
// and a surface role together. The last argument is the role of the table's last row.
constexpr LookRoleTable kTextRoles{"textRole", textRoleTable(), TextRole::accentGlyph};

// Each declaration starts with a space and ends with a semicolon, so they can be joined in any
// combination. A look with size 14, weight 600 and nothing else gives " font-size: 14px;
// font-weight: 600;", and a look with no values set gives an empty text.
QString textRoleDeclarations(const TextRoles::Look& look) {
  QString rules;
  // A size of 0 must be left out, not written: "font-size: 0px" would override the widget's own
  // font instead of leaving it alone.
  if (look.pixelSize > 0) rules += QStringLiteral(" font-size: %1px;").arg(look.pixelSize);
  if (look.weight > 0) rules += QStringLiteral(" font-weight: %1;").arg(look.weight);
  // Only the slant is ever asked for; a look without it does not write "normal", so a font that is
  // already italic stays so.
  if (look.italic) rules += QStringLiteral(" font-style: italic;");
  // 0 is also the value of fully transparent black, so that one colour cannot be given to a role.
  if (look.colour != 0) rules += QStringLiteral(" color: %1;").arg(ThemeStyle::css(look.colour));
  // The first number is for top and bottom, the second for left and right. Padding 8 with a
  // negative horizontal padding gives "8px 8px"; with 0 it gives "8px 0px", as activityDay uses it
  // to keep its text flush with the sides. A horizontal padding without a padding has no effect,
  // since it is read only in here.
  if (look.padding > 0) {
    rules += QStringLiteral(" padding: %1px %2px;")
                 .arg(look.padding)
                 .arg(look.horizontalPadding < 0 ? look.padding : look.horizontalPadding);
  }
  return rules;
}

// A property selector outweighs a rule by type alone (a button's colour), and the roles come last
// in the sheet, so a role wins over the theme's state rules as a label's own sheet did.
QString textRoleRules(const QString& selector, const TextRoles::Look& look) {
  // The missing space after the opening brace is the one each declaration brings along. Both texts
  // go into a single arg() call, which fills the places in one pass, so a percent sign in the
  // selector is not taken for a place to fill.
  return QStringLiteral("%1 {%2 }").arg(selector, textRoleDeclarations(look));
}

}  // namespace

namespace TextRoles {

// kTextRoles lasts as long as the program, so the entry may be kept by reference.
const LookRoleEntry<TextRole, Look>& entryOf(TextRole role) { return kTextRoles.entryOf(role); }

// The type QWidget also matches its subclasses, so labels, buttons and fields can take the same
// roles.
QString sheetRules() { return kTextRoles.rules("QWidget", textRoleRules); }

}  // namespace TextRoles

// Needs no styled background attribute, unlike setSurfaceRole(), because a text role declares no
// background.
void setTextRole(QWidget* widget, TextRole role) { kTextRoles.set(widget, role); }
