#include "ui/kit/bar_roles.h"

#include "ui/kit/look_role_table.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"

namespace {

enum class BarKind { line, filledLine, bar, progress };

struct BarLook {
  BarKind kind;
  // A line's colour, a bar's and a progress bar's fill (the track).
  QRgb fill;
  // A bar's line, a progress bar's chunk.
  QRgb accent;
  bool lineAtTop;
  int radius;
};

constexpr auto barRoleTable() {
  using namespace theme_colors;
  using namespace theme_metrics;
  using Entry = LookRoleEntry<BarRole, BarLook>;
  using enum BarKind;
  return std::array{
      Entry{BarRole::divider, "divider", {line, kDivider, 0, false, 0}},
      Entry{BarRole::lightDivider, "lightDivider", {filledLine, kDividerLight, 0, false, 0}},
      Entry{BarRole::headBar, "headBar", {bar, kSurface, kDivider, false, 0}},
      Entry{BarRole::footBar, "footBar", {bar, kSurface, kDivider, true, 0}},
      // The brand blue darkened just enough to carry white text.
      Entry{BarRole::previewBar, "previewBar", {bar, kAccentText, kAccentText, false, 0}},
      Entry{BarRole::updateProgress, "updateProgress", {progress, kProgressTrack, kAccent, false, kRadiusField}},
      Entry{BarRole::busyProgress, "busyProgress", {progress, kTransparent, kAccent, false, 0}},
      Entry{BarRole::downloadProgress, "downloadProgress", {progress, kAccentContainer, kAccent, false, kSpaceTiny}},
  };
}

constexpr LookRoleTable kBarRoles{"barRole", barRoleTable(), BarRole::downloadProgress};

QString barRoleRules(const LookRoleEntry<BarRole, BarLook>& entry) {
  const BarLook& look = entry.look;
  switch (look.kind) {
    case BarKind::line:
      return ThemeStyle::Rules::rule(kBarRoles.selector("QFrame", entry), look.fill);
    case BarKind::filledLine:
      return ThemeStyle::Rules::surface(kBarRoles.selector("QFrame", entry), look.fill);
    case BarKind::bar:
      return ThemeStyle::Rules::bar(kBarRoles.selector("QWidget", entry), look.fill, look.accent,
                                    look.lineAtTop);
    case BarKind::progress:
      return ThemeStyle::Rules::progressBar(kBarRoles.selector("QProgressBar", entry), look.fill,
                                            look.accent, look.radius);
  }
  return {};
}

}  // namespace

namespace BarRoles {

QString sheetRules() { return kBarRoles.rules(barRoleRules); }

}  // namespace BarRoles

void setBarRole(QWidget* widget, BarRole role) {
  // A plain widget paints a sheet's background only when asked; a frame and a progress bar paint
  // their own.
  if (kBarRoles.lookOf(role).kind == BarKind::bar) widget->setAttribute(Qt::WA_StyledBackground);
  kBarRoles.set(widget, role);
}
