#pragma once

#include <QRgb>

// The application's fixed colours (ARGB). The rest of the palette derives from the seed.
namespace theme_colors {

// The accent colour and the seed of the colour scheme.
inline constexpr QRgb kAccent = 0xFF1E90FF;
inline constexpr QRgb kPageBackground = 0xFFF5F5F5;
inline constexpr QRgb kText = 0xFF1A1C1E;
inline constexpr QRgb kSecondaryText = 0xFF43474E;
inline constexpr QRgb kOutline = 0xFF000000;
inline constexpr QRgb kSurface = 0xFFFFFFFF;
// Light tint of the accent for selections and containers.
inline constexpr QRgb kAccentContainer = 0xFFD3E4FF;
// The most raised neutral surface (thin strips above the page).
inline constexpr QRgb kSurfaceContainerHighest = 0xFFE0E2EC;
// A highlighted row of a list (the keyboard's focus row).
inline constexpr QRgb kFocusRow = 0x1F1A1C1E;
// Messages at the bottom of the window: a dark surface, light text, a light blue action.
inline constexpr QRgb kSnackBackground = 0xFF2F3033;
inline constexpr QRgb kSnackText = 0xFFF1F0F4;
inline constexpr QRgb kSnackAction = 0xFFA4C9FF;
inline constexpr QRgb kError = 0xFFBA1A1A;

}  // namespace theme_colors
