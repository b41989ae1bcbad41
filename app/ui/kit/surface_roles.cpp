/*
 * Maps surface roles to a fill, a border, a corner radius and an optional gradient, and turns them
 * into style sheet rules. sheetRules() writes the rules for the application's sheet, and
 * setSurfaceRole() gives one widget its role. Both work from the constant table kSurfaceRoles, so
 * a look is changed in its row and nowhere else.
 */
#include "ui/kit/surface_roles.h"

#include "ui/kit/look_role_table.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"

#include <QWidget>

namespace {

struct SurfaceLook {
  QRgb fill;
  QRgb border;  // 0: none
  int radius;
  QRgb fillEnd = 0;  // 0: a plain fill; else a diagonal gradient from `fill` to this
};

constexpr auto surfaceRoleTable() {
  using namespace theme_colors;
  using namespace theme_metrics;
  using Entry = LookRoleEntry<SurfaceRole, SurfaceLook>;
  // Each row reads fill, border, radius and, for a gradient only, the end colour. A radius of 0
  // leaves the corners square.
  return std::array{
      Entry{SurfaceRole::plain, "plain", {kSurface, 0, 0}},
      Entry{SurfaceRole::page, "page", {kPageBackground, 0, 0}},
      Entry{SurfaceRole::clear, "clear", {kTransparent, 0, 0}},
      Entry{SurfaceRole::card, "card", {kSurface, kDivider, kRadiusCard}},
      Entry{SurfaceRole::floatingCard, "floatingCard", {kSurface, 0, kRadiusCard}},
      Entry{SurfaceRole::inset, "inset", {kPageBackground, 0, kRadiusMedium}},
      Entry{SurfaceRole::periodBox, "periodBox", {kPageBackground, kBorderLight, kRadiusMedium}},
      Entry{SurfaceRole::menu, "menu", {kSurface, kMenuBorder, kRadiusField}},
      Entry{SurfaceRole::accentPanel, "accentPanel", {kAccentContainer, 0, kRadiusCard}},
      Entry{SurfaceRole::infoCard, "infoCard", {kInfoBadgeFill, kDivider, kRadiusCard}},
      Entry{SurfaceRole::notesPanel, "notesPanel", {kNotesPanel, 0, kRadiusCard}},
      Entry{SurfaceRole::errorPanel, "errorPanel", {kErrorTint, kErrorTintBorder, kRadiusCard}},
      Entry{SurfaceRole::dangerCard, "dangerCard", {kErrorContainer, kErrorContainerBorder, kRadiusCard}},
      Entry{SurfaceRole::dangerBox, "dangerBox", {kErrorContainer, kErrorContainerBorder, kRadiusMedium}},
      Entry{SurfaceRole::headerGradient, "headerGradient", {kAccent, 0, kRadiusButton, kHeaderGradientEnd}},
      Entry{SurfaceRole::warningBand, "warningBand", {kWarningContainer, 0, 0}},
      Entry{SurfaceRole::raisedBand, "raisedBand", {kSurfaceContainerHighest, 0, 0}},
      Entry{SurfaceRole::lockGround, "lockGround", {kLockBackground, 0, 0}},
      Entry{SurfaceRole::scrim, "scrim", {kScrim, 0, 0}},
  };
}

// scrim is the last role of both the enum and the table.
constexpr LookRoleTable kSurfaceRoles{"surfaceRole", surfaceRoleTable(), SurfaceRole::scrim};

// A property selector outweighs the theme's rules by type (a dialog's white), as the panel's own
// sheet did, and it names the panel alone: its children keep their own backgrounds.
QString surfaceRoleRules(const QString& selector, const SurfaceLook& look) {
  // The gradient rule takes no border, so a border given together with fillEnd would not be drawn;
  // headerGradient has 0 there.
  return look.fillEnd != 0 ? ThemeStyle::Rules::gradientSurface(selector, look.fill, look.fillEnd, look.radius)
                           : ThemeStyle::Rules::surface(selector, look.fill, look.border, look.radius);
}

}  // namespace

namespace SurfaceRoles {

// In a style sheet the type QWidget also matches its subclasses, so frames and labels can carry a
// role too.
QString sheetRules() { return kSurfaceRoles.rules("QWidget", surfaceRoleRules); }

}  // namespace SurfaceRoles

void setSurfaceRole(QWidget* widget, SurfaceRole role) {
  // A custom QWidget subclass does not paint a style sheet's background without this attribute.
  widget->setAttribute(Qt::WA_StyledBackground);
  kSurfaceRoles.set(widget, role);
}
