/*
 * Keeps the looks of the button roles in one constexpr table and turns them into style sheet
 * rules. Small builders fill a Look with the fields its kind uses, and buttonRoleRules picks the
 * rule maker for that kind and hands it those fields. sheetRules gives the rules for the whole
 * table, entryOf gives one role's entry, and setButtonRole puts a role on a button. A value set in
 * a Look reaches the sheet only if the case of its kind passes it on.
 */
#include "ui/kit/button_roles.h"

#include "ui/kit/look_role_table.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"

#include <QAbstractButton>

namespace {

using Look = ButtonRoles::Look;
using Kind = Look::Kind;

// No text colour is taken, since the rule for filled buttons receives none from the Look. Fields
// left out keep the defaults of Look, and designated initialisers must follow the order in which
// Look declares its fields, or the code doesn't compile.
constexpr Look filled(int radius, QRgb fill, QRgb disabledFill, const char* padding = "") {
  return {.kind = Kind::filled, .fill = fill, .disabledFill = disabledFill, .radius = radius, .padding = padding};
}

// The text and border colours are separate, so markPresent can pair kPresentText with a kGreen
// border. Only updateLater passes a disabled border; the other outlined roles hand 0 on to the
// rule.
constexpr Look outlined(int radius, QRgb text, QRgb border, QRgb disabledText, const char* padding = "",
                        QRgb disabledBorder = 0) {
  return {.kind = Kind::outlined,
          .text = text,
          .border = border,
          .disabledText = disabledText,
          .disabledBorder = disabledBorder,
          .radius = radius,
          .padding = padding};
}

// The rule for this kind gets neither a padding nor a disabled fill, so a role can vary only its
// text colour for the disabled state.
constexpr Look tonal(int radius, QRgb fill, QRgb text, QRgb disabledText) {
  return {.kind = Kind::tonal, .fill = fill, .text = text, .disabledText = disabledText, .radius = radius};
}

// Padding is a pixel count here, not a style sheet string as in the filled and outlined looks, and
// goes into its own field. The link roles pass 0 as their weight, and roles that name no disabled
// colour hand on 0.
constexpr Look textOnly(QRgb text, int weight, int padding, QRgb disabledText = 0) {
  return {.kind = Kind::text, .text = text, .disabledText = disabledText, .weight = weight, .paddingPixels = padding};
}

// `radius` is half the button's size, so the shade under the pointer is a circle.
constexpr Look roundIcon(int radius) { return {.kind = Kind::roundIcon, .radius = radius}; }

// The hover shade travels in `fill`, which for a filled or tonal button is the resting background
// instead. The bareIcon role uses all three zeros.
constexpr Look bareIcon(QRgb hoverFill = 0, int radius = 0, int padding = 0) {
  return {.kind = Kind::bareIcon, .fill = hoverFill, .radius = radius, .paddingPixels = padding};
}

// Only the minimum height comes from the table, such as 76 for accessTile; the rule takes no
// colours from the Look.
constexpr Look painted(int minimumHeight) { return {.kind = Kind::painted, .minimumHeight = minimumHeight}; }

constexpr auto buttonRoleTable() {
  using namespace theme_colors;
  using namespace theme_metrics;
  using Entry = LookRoleEntry<ButtonRole, Look>;
  using R = ButtonRole;
  // The first length is the padding above and below, the second the padding left and right: 10 and
  // 18 pixels here. The pointers may leave this function because string literals live as long as
  // the program.
  constexpr const char* kWide = "10px 18px";
  constexpr const char* kMark = "10px 16px";
  // Some roles are alike on purpose of use and should change together to stay so: updateNow and
  // updateLater have the same radius and padding, and the four mark roles share kMark. The two
  // expenseDate roles repeat their text colour as the disabled one, so a disabled date keeps its
  // colour.
  return std::array{
      Entry{R::paymentSave, "paymentSave", filled(kRadiusMedium, kGreen700, kBlueGreyDisabled, "6px 14px")},
      Entry{R::credentialGenerate, "credentialGenerate", filled(kRadiusMedium, kBlue800, kBlueGreyDisabled, kWide)},
      Entry{R::listFootAdd, "listFootAdd", filled(kRadiusButton, kAccentText, kBlueGreyDisabled, kWide)},
      Entry{R::previewSave, "previewSave", filled(kRadiusMedium, kGreen700, kBlueGreyDisabled, "10px 22px")},
      Entry{R::previewCancel, "previewCancel", filled(kRadiusMedium, kRed700, kBlueGreyDisabled, "10px 22px")},
      Entry{R::outPassGenerate, "outPassGenerate", filled(kRadiusMedium, kOrange900, kBlueGreyDisabled, "8px 18px")},
      Entry{R::updateNow, "updateNow", filled(kRadiusCard, kAccentText, kAccentDisabled, "0 12px")},
      Entry{R::sheetSave, "sheetSave", filled(kRadiusButton, kAccentText, kAccentDisabled, "8px 18px")},
      Entry{R::settingsAction, "settingsAction", filled(kRadiusCard, kAccentText, kAccentDisabled, kWide)},
      Entry{R::settingsDanger, "settingsDanger", filled(kRadiusCard, kError, kRed100, kWide)},
      Entry{R::lockSubmit, "lockSubmit", filled(kRadiusSmall, kBlue700, kBlueGreyDisabled, "8px 16px")},
      Entry{R::dialogConfirm, "dialogConfirm", filled(kRadiusSmall, kAccentText, kAccentDisabled, "8px 16px")},
      Entry{R::signIn, "signIn", filled(kRadiusPill, kAccentText, kAccentDisabled)},
      Entry{R::expenseSave, "expenseSave", filled(kRadiusMedium, kDeepOrange, kBlueGreyDisabled, "8px 16px")},
      Entry{R::itemAdd, "itemAdd", filled(kRadiusMedium, kAccentText, kBlueGreyDisabled, "10px")},
      Entry{R::salaryPay, "salaryPay", filled(kRadiusMedium, kAccent, kDisabledFillShade, "10px 16px")},
      Entry{R::salaryPayRemaining, "salaryPayRemaining", filled(kRadiusMedium, kBlue700, kDisabledFillShade, "10px 16px")},
      Entry{R::salaryReverse, "salaryReverse", filled(kRadiusMedium, kOrange900, kDisabledFillShade, "10px 16px")},
      Entry{R::addSale, "addSale", filled(kRadiusMedium, kGreen700, kBlueGreyDisabled, kWide)},
      Entry{R::addPayment, "addPayment", filled(kRadiusMedium, kTeal700, kBlueGreyDisabled, kWide)},
      Entry{R::addPurchaseRow, "addPurchaseRow", filled(kRadiusMedium, kBlue700, kBlueGreyDisabled, kWide)},
      Entry{R::addExpenseRow, "addExpenseRow", filled(kRadiusMedium, kOrange900, kBlueGreyDisabled, kWide)},
      Entry{R::updateLater, "updateLater",
            outlined(kRadiusCard, kAccentText, kAccentText, kOutlineDisabledText, "0 12px", kOutlineDisabledBorder)},
      Entry{R::settingsSecondary, "settingsSecondary", outlined(kRadiusCard, kAccentText, kAccentText, kDisabledText, kWide)},
      Entry{R::settingsCancel, "settingsCancel", outlined(kRadiusCard, kAccentText, kBorder, kDisabledText, kWide)},
      Entry{R::settingsDangerOutlined, "settingsDangerOutlined", outlined(kRadiusCard, kError, kError, kDisabledText, kWide)},
      Entry{R::offlineStart, "offlineStart", outlined(kRadiusPill, kAccentText, kBorder, kDisabledText)},
      Entry{R::expenseSaved, "expenseSaved", outlined(kRadiusMedium, kGrey700, kDivider, kDisabledText)},
      Entry{R::filterPicker, "filterPicker", outlined(kRadiusMedium, kAccentText, kBorder, kDisabledText, "8px 12px")},
      Entry{R::markPresent, "markPresent", outlined(kRadiusMedium, kPresentText, kGreen, kDisabledText, kMark)},
      Entry{R::markAbsent, "markAbsent", outlined(kRadiusMedium, kAbsentText, kRed, kDisabledText, kMark)},
      Entry{R::markHalfDay, "markHalfDay", outlined(kRadiusMedium, kHalfDayText, kOrange, kDisabledText, kMark)},
      Entry{R::markLeave, "markLeave", outlined(kRadiusMedium, kLeaveText, kBlue, kDisabledText, kMark)},
      Entry{R::staffCode, "staffCode", tonal(kRadiusPill, kTonalContainer, kOnTonalContainer, kDisabledText)},
      Entry{R::bankChosen, "bankChosen", tonal(kRadiusChip, kBlue50, kBlue800, kHintText)},
      Entry{R::bankMissing, "bankMissing", tonal(kRadiusChip, kOrange50, kCautionText, kHintText)},
      Entry{R::barSave, "barSave", textOnly(kAccentText, kWeightSemiBold, kSpaceMedium, kAccentDisabled)},
      Entry{R::dialogCancel, "dialogCancel", textOnly(kAccentText, kWeightMedium, kSpaceMedium)},
      Entry{R::quietCancel, "quietCancel", textOnly(kHintText, kWeightMedium, kSpaceSmall)},
      Entry{R::sheetSecondary, "sheetSecondary", textOnly(kAccentText, kWeightMedium, kSpaceMedium, kDisabledText)},
      Entry{R::sheetRemove, "sheetRemove", textOnly(kError, kWeightMedium, kSpaceMedium, kDisabledText)},
      Entry{R::sectionToggle, "sectionToggle", textOnly(kText, kWeightSemiBold, kSpaceMedium)},
      Entry{R::snackAction, "snackAction", textOnly(kSnackAction, kWeightSemiBold, kSpaceMedium)},
      Entry{R::recoveryLink, "recoveryLink", textOnly(kBlue700, 0, kSpaceSmall, kDisabledText)},
      Entry{R::link, "link", textOnly(kAccentText, 0, kSpaceSmall)},
      Entry{R::unlink, "unlink", textOnly(kRed700, kWeightSemiBold, kSpaceSmall, kDisabledText)},
      Entry{R::seeMore, "seeMore", textOnly(kAccentText, kWeightSemiBold, kSpaceMedium)},
      Entry{R::expenseDateSaved, "expenseDateSaved", textOnly(kMutedText, kWeightMedium, kSpaceSmall, kMutedText)},
      Entry{R::expenseDateUnsaved, "expenseDateUnsaved", textOnly(kOrange900, kWeightMedium, kSpaceSmall, kOrange900)},
      Entry{R::appBarIcon, "appBarIcon", roundIcon(24)},
      Entry{R::panelIcon, "panelIcon", roundIcon(20)},
      Entry{R::pickerArrow, "pickerArrow", roundIcon(18)},
      Entry{R::bareIcon, "bareIcon", bareIcon()},
      Entry{R::cardIcon, "cardIcon", bareIcon(kHoverShade, kRadiusMedium, kSpaceSmall)},
      Entry{R::rowIcon, "rowIcon", bareIcon(kDividerLight, kRadiusSmall, kSpaceSmall)},
      Entry{R::inlineEdit, "inlineEdit", bareIcon(kHoverShade, kRadiusCard, kSpaceSmall)},
      Entry{R::previewBarIcon, "previewBarIcon", bareIcon(kHoverShade, kSpaceLarge, kSpaceMedium)},
      Entry{R::choiceChip, "choiceChip", Look{.kind = Kind::choiceChip}},
      Entry{R::monthTile, "monthTile",
            Look{.kind = Kind::choiceChip, .disabledFill = kDividerLight, .disabledText = kDisabledText}},
      Entry{R::accessTile, "accessTile", painted(76)},
      Entry{R::quickAction, "quickAction", painted(80)},
  };
}

// The third argument is the role of the table's last entry, as it is for the bar roles, so look at
// both when adding a role at the end.
constexpr LookRoleTable kButtonRoles{"buttonRole", buttonRoleTable(), ButtonRole::quickAction};

// A type and a property weigh as much as the theme's rules for every button in a state
// (`QPushButton:hover`, `QToolButton:focus`), and these come after them in the sheet, so a role's
// look holds in every state, as the button's own sheet did.
QString buttonRoleRules(const QString& selector, const Look& look) {
  namespace Rules = ThemeStyle::Rules;
  // Kept as a plain C string in the Look so that the table can be constexpr, and made a QString
  // only here. Just the filled and outlined kinds use it.
  const QString padding = QString::fromLatin1(look.padding);
  switch (look.kind) {
    case Kind::filled:
      return Rules::filledButton(selector, look.radius, look.fill, look.disabledFill, padding);
    case Kind::outlined:
      // The three colours after the radius are text, border and disabled text. They share one
      // type, so a swapped pair would still compile.
      return Rules::outlinedButton(selector, look.radius, look.text, look.border, look.disabledText, look.disabledBorder,
                                   padding);
    case Kind::tonal:
      return Rules::tonalButton(selector, look.radius, look.fill, look.text, look.disabledText);
    case Kind::text:
      return Rules::textButton(selector, look.text, look.weight, look.paddingPixels, look.disabledText);
    case Kind::roundIcon:
      // Only the corner radius is passed, not a size: appBarIcon's 24 makes a circle on a 48-pixel
      // button, and a button of another size needs another radius.
      return Rules::roundToolButton(selector, look.radius);
    case Kind::bareIcon:
      return Rules::bareToolButton(selector, look.fill, look.radius, look.paddingPixels);
    case Kind::choiceChip:
      // The disabled text goes before the disabled fill. One rule maker serves both choiceChip,
      // which keeps the defaults of Look, and monthTile, which names its own disabled colours.
      return Rules::choiceChip(selector, look.disabledText, look.disabledFill);
    case Kind::painted:
      return Rules::paintedButton(selector, look.minimumHeight);
  }
  // Reached only by a value outside the listed kinds, which then adds no rule. The switch has no
  // default, so compilers that check enum switches can point out a kind without a case.
  return {};
}

}  // namespace

namespace ButtonRoles {

const LookRoleEntry<ButtonRole, Look>& entryOf(ButtonRole role) { return kButtonRoles.entryOf(role); }

// A type selector in a Qt style sheet also matches subclasses, so QAbstractButton covers push
// buttons and tool buttons alike. The bar roles choose a widget type per kind instead.
QString sheetRules() { return kButtonRoles.rules("QAbstractButton", buttonRoleRules); }

}  // namespace ButtonRoles

void setButtonRole(QAbstractButton* button, ButtonRole role) { kButtonRoles.set(button, role); }
