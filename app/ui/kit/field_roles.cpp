#include "ui/kit/field_roles.h"

#include "ui/kit/look_role_table.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>

namespace {

enum class FieldKind { lineEdit, bulletsOnly, bareComboBox, bareList };

struct FieldLook {
  FieldKind kind;
  int padding;
  int pixelSize;  // 0 keeps the inherited size
  bool bullets;
  QRgb colour;  // the text of a bare drop-down
};

// A scanned code's field: a little roomier than a form's.
constexpr int kCodePadding = 10;

constexpr auto fieldRoleTable() {
  using namespace theme_colors;
  using namespace theme_metrics;
  using Entry = LookRoleEntry<FieldRole, FieldLook>;
  using enum FieldKind;
  return std::array{
      Entry{FieldRole::dense, "dense", {lineEdit, kSpaceSmall, 0, false, 0}},
      Entry{FieldRole::form, "form", {lineEdit, kSpaceMedium, 0, false, 0}},
      Entry{FieldRole::secret, "secret", {lineEdit, kSpaceMedium, 0, true, 0}},
      Entry{FieldRole::code, "code", {lineEdit, kCodePadding, kTextBodyLarge, false, 0}},
      Entry{FieldRole::password, "password", {bulletsOnly, 0, 0, true, 0}},
      Entry{FieldRole::bareChoice, "bareChoice", {bareComboBox, 0, kTextBody, false, kText}},
      Entry{FieldRole::periodChoice, "periodChoice", {bareComboBox, 0, kTextLabel, false, kBodyText}},
      Entry{FieldRole::narrowPeriodChoice, "narrowPeriodChoice", {bareComboBox, 0, kTextSmall, false, kBodyText}},
      Entry{FieldRole::optionsList, "optionsList", {bareList, 0, 0, false, 0}},
  };
}

constexpr LookRoleTable kFieldRoles{"fieldRole", fieldRoleTable(), FieldRole::optionsList};

QString fieldRoleRules(const LookRoleEntry<FieldRole, FieldLook>& entry) {
  const FieldLook& look = entry.look;
  switch (look.kind) {
    case FieldKind::lineEdit:
      return ThemeStyle::Rules::field(kFieldRoles.selector("QLineEdit", entry), look.padding,
                                      look.pixelSize, look.bullets);
    case FieldKind::bulletsOnly:
      return QStringLiteral("%1 { lineedit-password-character: 8226; }")
          .arg(kFieldRoles.selector("QLineEdit", entry));
    case FieldKind::bareComboBox:
      return ThemeStyle::Rules::bareComboBox(kFieldRoles.selector("QComboBox", entry),
                                             look.colour, look.pixelSize);
    case FieldKind::bareList:
      return QStringLiteral("%1 { background: transparent; border: none; }")
          .arg(kFieldRoles.selector("QListView", entry));
  }
  return {};
}

}  // namespace

namespace FieldRoles {

// The roles come after the theme's rules for every field, and a property outweighs a type, so
// a role's padding and outline win over the theme's as a field's own sheet did.
QString sheetRules() { return kFieldRoles.rules(fieldRoleRules); }

}  // namespace FieldRoles

void setFieldRole(QWidget* control, FieldRole role) {
  kFieldRoles.set(control, role);
  // A drop-down measures its text again on a change of style, not on the font a new role's polish
  // gives it: a shown box whose role changes the text size would keep its old width and height.
  if (qobject_cast<QComboBox*>(control) && control->testAttribute(Qt::WA_WState_Polished)) {
    QEvent changed(QEvent::StyleChange);
    QCoreApplication::sendEvent(control, &changed);
  }
}
