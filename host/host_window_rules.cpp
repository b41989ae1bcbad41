/*
 * Scales a logical rectangle to a given DPI and picks the title bar's mode from a theme setting.
 */
#include "host_window_rules.h"

namespace {
int scaled(int value, double factor) { return static_cast<int>(value * factor); }  // truncates
}  // namespace

WindowRect scaledForDpi(const WindowRect& logical, unsigned dpi) {
  // The cast keeps the fraction that integer division would drop.
  const double factor = dpi / double(kLogicalDpi);
  return {scaled(logical.x, factor), scaled(logical.y, factor), scaled(logical.width, factor),
          scaled(logical.height, factor)};
}

std::optional<bool> darkTitleBarFor(std::optional<std::uint32_t> appsUseLightTheme) {
  if (!appsUseLightTheme) return std::nullopt;
  return *appsUseLightTheme == 0;
}
