#pragma once

// Rules of the main window that need no window to decide: where it goes at a monitor's DPI, and
// which title-bar mode follows from the system's colour setting. Free of Qt so the Windows-only
// code can share them.

#include <cstdint>
#include <optional>

struct WindowRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

// Logical units are 96 per inch.
inline constexpr unsigned kLogicalDpi = 96;
inline constexpr const char* kMainWindowTitle = "merovane";
inline constexpr WindowRect kMainWindowLogicalRect{10, 10, 1280, 720};

// The rectangle in device pixels on a monitor of `dpi`: every value times dpi / 96, truncated
// toward zero (at 120 DPI (10, 10, 1280, 720) becomes (12, 12, 1600, 900)).
WindowRect scaledForDpi(const WindowRect& logical, unsigned dpi);

// The title-bar mode for the system's "apps use light theme" value: true (dark) for 0, false
// (light) for any other value, nothing when the value could not be read (leave the bar as is).
std::optional<bool> darkTitleBarFor(std::optional<std::uint32_t> appsUseLightTheme);
