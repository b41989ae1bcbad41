#include "ui/kit/field_roles.h"

#include "ui/kit/look_role_table.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"

namespace {

enum class FieldKind { lineEdit, bulletsOnly, bareComboBox, bareList };

struct FieldLook {
  FieldKind kind;
  int padding;
  int pixelSize;  // 0 keeps the inherited size
  bool bullets;
  QRgb colour;  // the text of a bare drop-down
};

using FieldRoleEntry = LookRoleEntry<FieldRole, FieldLook>;

// A scanned code's field: a little roomier than a form's.
constexpr int kCodePadding = 10;

constexpr auto fieldRoleTable() {
  using namespace theme_colors;
  using namespace theme_metrics;
  using Entry = FieldRoleEntry;
  using enum FieldKind;
  return std::array{
      Entry{FieldRole::dense, "dense", {lineEdit, kSpaceSmall, 0, false, 0}},
      Entry{FieldRole::form, "form", {lineEdit, kSpaceMedium, 0, false, 0}},
      Entry{FieldRole::secret, "secret", {lineEdit, kSpaceMedium, 0, true, 0}},
      Entry{FieldRole::code, "code", {lineEdit, kCodePadding, kTextBodyLarge, false, 0}},
      Entry{FieldRole::password, "password", {bulletsOnly, 0, 0, true, 0}},
      Entry{FieldRole::bareChoice, "bareChoice", {bareComboBox, 0, kTextBody, false, kText}},
      Entry{FieldRole::optionsList, "optionsList", {bareList, 0, 0, false, 0}},
  };
}

constexpr auto kFieldRoleTable = fieldRoleTable();
static_assert(lookRolesInEnumOrder(kFieldRoleTable, FieldRole::optionsList),
              "every field role once, in the order of the enum");

constexpr const char* kFieldRoleProperty = "fieldRole";

QString fieldRoleRules(const FieldRoleEntry& entry) {
  const FieldLook& look = entry.look;
  switch (look.kind) {
    case FieldKind::lineEdit:
      return ThemeStyle::Rules::field(lookRoleSelector("QLineEdit", kFieldRoleProperty, entry.name), look.padding,
                                      look.pixelSize, look.bullets);
    case FieldKind::bulletsOnly:
      return QStringLiteral("%1 { lineedit-password-character: 8226; }")
          .arg(lookRoleSelector("QLineEdit", kFieldRoleProperty, entry.name));
    case FieldKind::bareComboBox:
      return ThemeStyle::Rules::bareComboBox(lookRoleSelector("QComboBox", kFieldRoleProperty, entry.name),
                                             look.colour, look.pixelSize);
    case FieldKind::bareList:
      return QStringLiteral("%1 { background: transparent; border: none; }")
          .arg(lookRoleSelector("QListView", kFieldRoleProperty, entry.name));
  }
  return {};
}

}  // namespace

namespace FieldRoles {

// The roles come after the theme's rules for every field, and a property outweighs a type, so
// a role's padding and outline win over the theme's as a field's own sheet did.
QString sheetRules() { return lookRoleRules(kFieldRoleTable, fieldRoleRules); }

}  // namespace FieldRoles

void setFieldRole(QWidget* control, FieldRole role) { setLookRole(control, kFieldRoleProperty, kFieldRoleTable, role); }
