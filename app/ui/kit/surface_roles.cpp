#include "ui/kit/surface_roles.h"

#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"

#include <QWidget>

#include <array>

namespace {

struct SurfaceRoleEntry {
  SurfaceRole role;
  const char* name;
  QRgb fill;
  QRgb border;  // 0: none
  int radius;
  QRgb fillEnd = 0;  // 0: a plain fill; else a diagonal gradient from `fill` to this
};

// Every role once, in the order of the enum (checked below), so a role is found by its number.
constexpr auto surfaceRoleTable() {
  using namespace theme_colors;
  using namespace theme_metrics;
  using Entry = SurfaceRoleEntry;
  return std::array{
      Entry{SurfaceRole::plain, "plain", kSurface, 0, 0},
      Entry{SurfaceRole::page, "page", kPageBackground, 0, 0},
      Entry{SurfaceRole::clear, "clear", kTransparent, 0, 0},
      Entry{SurfaceRole::card, "card", kSurface, kDivider, kRadiusCard},
      Entry{SurfaceRole::floatingCard, "floatingCard", kSurface, 0, kRadiusCard},
      Entry{SurfaceRole::inset, "inset", kPageBackground, 0, kRadiusMedium},
      Entry{SurfaceRole::periodBox, "periodBox", kPageBackground, kBorderLight, kRadiusMedium},
      Entry{SurfaceRole::menu, "menu", kSurface, kMenuBorder, kRadiusField},
      Entry{SurfaceRole::accentPanel, "accentPanel", kAccentContainer, 0, kRadiusCard},
      Entry{SurfaceRole::infoCard, "infoCard", kInfoBadgeFill, kDivider, kRadiusCard},
      Entry{SurfaceRole::notesPanel, "notesPanel", kNotesPanel, 0, kRadiusCard},
      Entry{SurfaceRole::errorPanel, "errorPanel", kErrorTint, kErrorTintBorder, kRadiusCard},
      Entry{SurfaceRole::dangerCard, "dangerCard", kErrorContainer, kErrorContainerBorder, kRadiusCard},
      Entry{SurfaceRole::dangerBox, "dangerBox", kErrorContainer, kErrorContainerBorder, kRadiusMedium},
      Entry{SurfaceRole::headerGradient, "headerGradient", kAccent, 0, kRadiusButton, kHeaderGradientEnd},
      Entry{SurfaceRole::warningBand, "warningBand", kWarningContainer, 0, 0},
      Entry{SurfaceRole::raisedBand, "raisedBand", kSurfaceContainerHighest, 0, 0},
      Entry{SurfaceRole::lockGround, "lockGround", kLockBackground, 0, 0},
      Entry{SurfaceRole::scrim, "scrim", kScrim, 0, 0},
  };
}

constexpr auto kSurfaceRoleTable = surfaceRoleTable();

constexpr bool surfaceRolesInEnumOrder() {
  for (std::size_t i = 0; i < kSurfaceRoleTable.size(); ++i) {
    if (static_cast<int>(kSurfaceRoleTable[i].role) != static_cast<int>(i)) return false;
  }
  return static_cast<int>(SurfaceRole::scrim) + 1 == static_cast<int>(kSurfaceRoleTable.size());
}
static_assert(surfaceRolesInEnumOrder(), "every surface role once, in the order of the enum");

constexpr const char* kSurfaceRoleProperty = "surfaceRole";

}  // namespace

namespace SurfaceRoles {

QString sheetRules() {
  // A property selector outweighs the theme's rules by type (a dialog's white), as the panel's
  // own sheet did, and it names the panel alone: its children keep their own backgrounds.
  QString rules;
  for (const SurfaceRoleEntry& entry : kSurfaceRoleTable) {
    const QString selector =
        QStringLiteral("QWidget[%1=\"%2\"]").arg(QLatin1String(kSurfaceRoleProperty), QLatin1String(entry.name));
    rules += entry.fillEnd != 0 ? ThemeStyle::Rules::gradientSurface(selector, entry.fill, entry.fillEnd, entry.radius)
                                : ThemeStyle::Rules::surface(selector, entry.fill, entry.border, entry.radius);
  }
  return rules;
}

}  // namespace SurfaceRoles

void setSurfaceRole(QWidget* widget, SurfaceRole role) {
  widget->setAttribute(Qt::WA_StyledBackground);
  const auto& entry = kSurfaceRoleTable.at(static_cast<std::size_t>(static_cast<int>(role)));
  ThemeStyle::setLookProperty(widget, kSurfaceRoleProperty, QString::fromLatin1(entry.name));
}
