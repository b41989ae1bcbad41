#pragma once

#include "ui/kit/look_role_table.h"

#include <QRgb>
#include <QString>

class QWidget;

// The screens' texts by what they are, not by how they look: each role is one size, weight and
// colour (and, for a message standing alone, its padding) taken from the theme's tokens. A label
// names its role and the application's sheet gives it the look, so one caption is written one way
// everywhere and no label carries a sheet of its own (a sheet per widget is parsed again for every
// widget made).
enum class TextRole {
  // Titles of dialogs, pages and bars.
  dialogTitle,
  pageHeading,
  strongTitle,
  headerTitle,
  panelTitle,
  dangerTitle,
  cardTitle,
  barTitle,
  dialogHeading,
  periodTitle,
  periodHeading,
  totalFigure,
  // The staff page's figures: the count of employees, and those present or paid.
  staffCount,
  staffGood,
  codeDisplay,
  generatedCode,
  // Headings and totals of sections and cards.
  sectionTitle,
  cardHeading,
  sectionHeading,
  totalLine,
  loadingMessage,
  // Messages of an empty list or a page that waits.
  emptyList,
  emptyHint,
  emptyPanel,
  emptyActivity,
  emptyActivityCompact,
  activityDay,
  // Body text.
  body,
  bodyStrong,
  bodyBold,
  quotedName,
  bodyEmphasis,
  bodyEmphasisInherited,
  bodySecondary,
  bodySecondaryStrong,
  bodyMuted,
  fieldPrefix,
  salaryFigure,
  // A salary month's amounts: calculated, paid and still to pay.
  salaryCalculated,
  salaryPaid,
  salaryRemaining,
  // A party's balance on the purchase sheet: owed, or settled.
  owedBalance,
  settledBalance,
  // Payment cards.
  paymentTitle,
  paymentAmount,
  paymentDetail,
  // Captions, notes and the lines under a field.
  fieldCaption,
  // The profit card's label: a profit or a loss.
  profitLabel,
  lossLabel,
  note,
  noteHint,
  caption,
  hint,
  detail,
  fieldLabel,
  // A caption over a field in a grid of captioned boxes (FormRow::Look::box).
  boxCaption,
  fieldError,
  fieldWarning,
  linkDetail,
  brokenLinkDetail,
  smallHint,
  smallError,
  tinyFigure,
  barCaption,
  // Banners and errors in the inherited size.
  errorLine,
  failureLine,
  warningLine,
  errorText,
  failureText,
  failurePanel,
  hintText,
  mutedText,
  secondaryText,
  emphasis,
  onErrorBox,
  remark,
  warningRemark,
  userName,
  dangerText,
  accentGlyph,
};

namespace TextRoles {

// What a role looks like: a size or weight of 0 keeps the inherited one, and so does a colour of 0.
struct Look {
  int pixelSize = 0;
  int weight = 0;
  QRgb colour = 0;
  // Padding around the text (a message standing alone); 0 for none, and a negative horizontal
  // padding takes the vertical one.
  int padding = 0;
  int horizontalPadding = -1;
  bool italic = false;
};

// The role's name (its property value in the sheet) and look.
const LookRoleEntry<TextRole, Look>& entryOf(TextRole role);
// One rule per role, for the application's sheet (Theme::styleSheet).
QString sheetRules();

}  // namespace TextRoles

// Gives the widget the look of `role`; a widget already shown takes a changed role at once.
void setTextRole(QWidget* widget, TextRole role);
