#pragma once

// The application's sizes: text sizes in pixels, corner radii and spacing steps. Screens name
// these instead of writing numbers into fonts and style sheets.
namespace theme_metrics {

// Text sizes (pixels).
inline constexpr int kTextTiny = 10;
inline constexpr int kTextCaption = 11;
inline constexpr int kTextSmall = 12;
inline constexpr int kTextLabel = 13;
inline constexpr int kTextBody = 14;
inline constexpr int kTextBodyLarge = 15;
inline constexpr int kTextSubtitle = 16;
inline constexpr int kTextTitleSmall = 18;
inline constexpr int kTextTitle = 20;
inline constexpr int kTextHeadline = 24;
inline constexpr int kTextDisplay = 28;
// A one-time code shown to be read out or typed on another device.
inline constexpr int kTextCode = 36;
// The splash screen's title, in points.
inline constexpr int kSplashTitlePoints = 28;

// Font weights as CSS numbers.
inline constexpr int kWeightNormal = 400;
inline constexpr int kWeightMedium = 500;
inline constexpr int kWeightSemiBold = 600;
inline constexpr int kWeightBold = 700;

// Corner radii (pixels).
inline constexpr int kRadiusField = 4;
inline constexpr int kRadiusSmall = 6;
inline constexpr int kRadiusMedium = 8;
inline constexpr int kRadiusChip = 10;
inline constexpr int kRadiusCard = 12;
inline constexpr int kRadiusButton = 16;
inline constexpr int kRadiusPill = 20;

// Spacing steps (pixels).
inline constexpr int kSpaceTiny = 2;
inline constexpr int kSpaceSmall = 4;
inline constexpr int kSpaceMedium = 8;
inline constexpr int kSpaceLarge = 12;
inline constexpr int kSpaceXLarge = 16;
inline constexpr int kSpaceXXLarge = 24;

// The width of the focus ring around a focused control.
inline constexpr int kFocusRingWidth = 2;

}  // namespace theme_metrics
