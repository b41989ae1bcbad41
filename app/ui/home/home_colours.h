/*
 * Gives the home body's colours as compile-time constants, so they can be used without
 * constructing a QColor first.
 */
#pragma once

// The Material colours the home body uses by name, as ARGB.

#include <QRgb>

namespace home_colours {
// The top byte is alpha, and FF is opaque: here red is 4C, green AF and blue 50. QColor's
// constructor from a QRgb ignores that byte, so transparency has to be set separately.
inline constexpr QRgb kGreen = 0xFF4CAF50;
inline constexpr QRgb kRedAccent = 0xFFFF5252;
inline constexpr QRgb kDeepOrange = 0xFFFF5722;
inline constexpr QRgb kTeal = 0xFF009688;
inline constexpr QRgb kBlueAccent = 0xFF448AFF;
inline constexpr QRgb kRed = 0xFFF44336;

// Within a hue, a higher number is a darker shade.
inline constexpr QRgb kGreen50 = 0xFFE8F5E9;
inline constexpr QRgb kGreen100 = 0xFFC8E6C9;
inline constexpr QRgb kGreen300 = 0xFF81C784;
inline constexpr QRgb kGreen700 = 0xFF388E3C;
inline constexpr QRgb kGreen800 = 0xFF2E7D32;
inline constexpr QRgb kRed50 = 0xFFFFEBEE;
inline constexpr QRgb kRed100 = 0xFFFFCDD2;
inline constexpr QRgb kRed300 = 0xFFE57373;
inline constexpr QRgb kRed700 = 0xFFD32F2F;
inline constexpr QRgb kRed800 = 0xFFC62828;
inline constexpr QRgb kBlue700 = 0xFF1976D2;
inline constexpr QRgb kOrange700 = 0xFFF57C00;
inline constexpr QRgb kTeal700 = 0xFF00796B;
inline constexpr QRgb kGrey = 0xFF9E9E9E;
inline constexpr QRgb kGrey600 = 0xFF757575;
inline constexpr QRgb kGrey700 = 0xFF616161;
}  // namespace home_colours
