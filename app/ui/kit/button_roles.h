#pragma once

#include "ui/kit/look_role_table.h"

#include <QRgb>
#include <QString>

class QAbstractButton;

// The screens' buttons by what they are, not by how they look: each role is one look (fill or
// outline, text colour, corner radius, padding, and its look when disabled, under the pointer and
// focused) taken from the theme's tokens. A button names its role and the application's sheet
// gives it the look, so no button carries a sheet of its own and no screen types a colour, radius
// or padding for one.
enum class ButtonRole {
  // Filled: white text on a fill, the main action of a form, dialog or card.
  paymentSave,
  credentialGenerate,
  listFootAdd,
  previewSave,
  previewCancel,
  outPassGenerate,
  updateNow,
  sheetSave,
  settingsAction,
  settingsDanger,
  lockSubmit,
  dialogConfirm,
  signIn,
  expenseSave,
  itemAdd,
  salaryPay,
  salaryPayRemaining,
  salaryReverse,
  // The wide buttons of a form page's action bar: a sale, a payment, a purchase row, an expense row.
  addSale,
  addPayment,
  addPurchaseRow,
  addExpenseRow,
  // Outlined: coloured text and border on white, the second action beside a filled one.
  updateLater,
  settingsSecondary,
  settingsCancel,
  settingsDangerOutlined,
  offlineStart,
  expenseSaved,
  filterPicker,
  // The attendance sheet's marks, each outlined in its status's colour.
  markPresent,
  markAbsent,
  markHalfDay,
  markLeave,
  // Tonal: dark text on a light fill.
  staffCode,
  bankChosen,
  bankMissing,
  // Text: coloured text only, a tint under the pointer (links, a dialog's cancel, a bar's save).
  barSave,
  dialogCancel,
  quietCancel,
  sheetSecondary,
  sheetRemove,
  sectionToggle,
  snackAction,
  recoveryLink,
  link,
  unlink,
  seeMore,
  expenseDateSaved,
  expenseDateUnsaved,
  // Round icon buttons with a shade under the pointer and while pressed, by their size.
  appBarIcon,
  panelIcon,
  pickerArrow,
  // Icon buttons without a frame: in a field, on a card, in a row, in a bar.
  bareIcon,
  cardIcon,
  rowIcon,
  inlineEdit,
  previewBarIcon,
  // A chip of a row of choices: outlined, filled in the accent's tint while chosen; a month of
  // the month picker also greys out when out of range.
  choiceChip,
  monthTile,
  // Buttons that paint themselves (tiles), kept at their own minimum height.
  accessTile,
  quickAction,
};

namespace ButtonRoles {

// What a role looks like, by kind; a colour of 0 and an empty padding leave the theme's own.
struct Look {
  enum class Kind { filled, outlined, tonal, text, roundIcon, bareIcon, choiceChip, painted };
  Kind kind = Kind::filled;
  // The fill (filled, tonal) or the fill under the pointer (bare icons).
  QRgb fill = 0;
  // The text (outlined, tonal, text) and the border (outlined).
  QRgb text = 0;
  QRgb border = 0;
  QRgb disabledFill = 0;
  QRgb disabledText = 0;
  QRgb disabledBorder = 0;
  int radius = 0;
  int weight = 0;
  // A style-sheet padding of filled and outlined buttons ("8px 16px"), the padding in pixels of
  // text and bare icon buttons, and the minimum height of a painted one.
  const char* padding = "";
  int paddingPixels = 0;
  int minimumHeight = 0;
};

// The role's name (its property value in the sheet) and look.
const LookRoleEntry<ButtonRole, Look>& entryOf(ButtonRole role);
// The rules of every role, for the application's sheet (Theme::styleSheet).
QString sheetRules();

}  // namespace ButtonRoles

// Gives the button the look of `role`; a button already shown takes a changed role at once.
void setButtonRole(QAbstractButton* button, ButtonRole role);
