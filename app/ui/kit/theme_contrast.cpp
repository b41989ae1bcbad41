/*
 * Measures how well a text colour stands out from its background, and shifts a colour's lightness
 * until it does. Each measure builds on the one before: linearChannel feeds relativeLuminance, two
 * luminances make a contrastRatio, and readableText repeats that ratio while it moves the colour.
 * Alpha plays no part in the sums, so a translucent colour has to be flattened with laidOver
 * before it is measured. The table below them is plain data: each row holds two colours and the
 * least ratio they must reach.
 */
#include "ui/kit/theme_contrast.h"

#include "ui/kit/theme_colors.h"

#include <cmath>

namespace {
// Undoes the sRGB curve for one channel given as 0 to 1, because luminance is a sum of light and
// not of stored values. Dark values take the straight part, the rest the power curve, and the two
// meet at about 0.003. For example 0.5 becomes (0.555 / 1.055)^2.4, about 0.214, so a half-way
// channel gives far less than half the light.
double linearChannel(double value) {
  return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}
}  // namespace

// The three weights add up to 1, so black gives 0 and white gives 1. Green counts most: pure green
// gives 0.7152 and pure blue only 0.0722, which is why two equally saturated colours can differ
// widely in contrast.
double relativeLuminance(const QColor& colour) {
  return 0.2126 * linearChannel(colour.redF()) + 0.7152 * linearChannel(colour.greenF()) +
         0.0722 * linearChannel(colour.blueF());
}

double contrastRatio(const QColor& a, const QColor& b) {
  const double la = relativeLuminance(a);
  const double lb = relativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableText(const QColor& colour, const QColor& background, double minimum) {
  // A colour that already passes comes back untouched. The loop further down therefore takes at
  // least one step whenever it is reached.
  if (contrastRatio(colour, background) >= minimum) return colour;
  // The direction is chosen once, from the background alone. Near a luminance of 0.18 black and
  // white contrast about equally: black gives 0.23 / 0.05 = 4.6 and white 1.05 / 0.23, about 4.57.
  // Going darker above that point and lighter below it leads to the end with more room, and both
  // ends there still clear the default of 4.5.
  const bool darken = relativeLuminance(background) > 0.18;
  float hue = 0, saturation = 0, lightness = 0, alpha = 1;
  // A grey has no hue, and getHslF reports -1 for it. fromHslF accepts that value, so a grey stays
  // grey while it is moved.
  colour.getHslF(&hue, &saturation, &lightness, &alpha);
  QColor shade = colour;
  // Steps of 0.5 % lightness; black or white at the end always reach the contrast asked for
  // (at most 21:1), so the loop ends.
  for (int step = 0; step < 200 && contrastRatio(shade, background) < minimum; ++step) {
    // The clamp stops rounding from pushing lightness outside 0 to 1, a range fromHslF insists on.
    // For example #808080 on white starts at lightness 0.502 with a contrast of 3.95; seven steps
    // reach about 4.47, and the eighth, at 0.462, gives about 4.56 and ends the loop.
    lightness = std::clamp(lightness + (darken ? -0.005f : 0.005f), 0.0f, 1.0f);
    shade = QColor::fromHslF(hue, saturation, lightness, alpha);
  }
  // An adjusted colour is held as HSL, and QColor's == also compares how a colour is held. Compare
  // rgba() values when checking the result against an RGB colour.
  return shade;
}

// Fields run name, text, background, minimum. A background must be opaque, so rows with a
// translucent tint or shade pass it through laidOver first; a black of alpha 26 over white, for
// instance, becomes 229 in each channel. kSurface serves as a background in many rows and as the
// text in the "white on" rows, so changing it moves both sides. The summary's four count rows use
// the large-text minimum, and the others the body-text one.
const ThemeTextPair kThemeTextPairs[] = {
    {"text on page", theme_colors::kText, theme_colors::kPageBackground, kBodyTextContrast},
    {"secondary text on surface", theme_colors::kSecondaryText, theme_colors::kSurface, kBodyTextContrast},
    {"placeholder on field", theme_colors::kPlaceholderText, theme_colors::kSurface, kBodyTextContrast},
    {"accent text on surface", theme_colors::kAccentText, theme_colors::kSurface, kBodyTextContrast},
    {"accent text on page", theme_colors::kAccentText, theme_colors::kPageBackground, kBodyTextContrast},
    {"white on filled button", theme_colors::kSurface, theme_colors::kAccentText, kBodyTextContrast},
    {"on tonal button", theme_colors::kOnTonalContainer, theme_colors::kTonalContainer, kBodyTextContrast},
    {"chosen chip", theme_colors::kOnTonalContainer, theme_colors::kAccentContainer, kBodyTextContrast},
    {"chip", theme_colors::kBodyText, theme_colors::kSurface, kBodyTextContrast},
    {"snack text", theme_colors::kSnackText, theme_colors::kSnackBackground, kBodyTextContrast},
    {"snack action", theme_colors::kSnackAction, theme_colors::kSnackBackground, kBodyTextContrast},
    {"error on surface", theme_colors::kError, theme_colors::kSurface, kBodyTextContrast},
    {"heading on page", theme_colors::kHeadingText, theme_colors::kPageBackground, kBodyTextContrast},
    {"body on page", theme_colors::kBodyText, theme_colors::kPageBackground, kBodyTextContrast},
    {"muted on page", theme_colors::kMutedText, theme_colors::kPageBackground, kBodyTextContrast},
    {"muted on pressed", theme_colors::kMutedText, theme_colors::kPressedSurface, kBodyTextContrast},
    {"hint on surface", theme_colors::kHintText, theme_colors::kSurface, kBodyTextContrast},
    {"hint on page", theme_colors::kHintText, theme_colors::kPageBackground, kBodyTextContrast},
    {"error text on surface", theme_colors::kErrorText, theme_colors::kSurface, kBodyTextContrast},
    {"on error box", theme_colors::kOnErrorContainer, theme_colors::kErrorContainer, kBodyTextContrast},
    {"on info box", theme_colors::kOnInfoContainer, theme_colors::kInfoContainer, kBodyTextContrast},
    {"on warning box", theme_colors::kOnWarningContainer, theme_colors::kWarningContainer, kBodyTextContrast},
    {"on pending chip", theme_colors::kOnWarningContainer, theme_colors::kPendingContainer, kBodyTextContrast},
    {"on test badge", theme_colors::kOnTestBadge, theme_colors::kTestBadge, kBodyTextContrast},
    {"white on success", theme_colors::kSurface, theme_colors::kSuccessFill, kBodyTextContrast},
    {"white on failure", theme_colors::kSurface, theme_colors::kFailureFill, kBodyTextContrast},
    {"white on access button", theme_colors::kSurface, theme_colors::kBlue700, kBodyTextContrast},
    {"white on update header", theme_colors::kOnHeader, theme_colors::kHeaderGradientEnd, kBodyTextContrast},
    {"retail sale title", theme_colors::kGreen800, theme_colors::kGreen50, kBodyTextContrast},
    // A hovered flat button (the application sheet's, a text button) on the page and on a card.
    {"accent text on hovered button over page", theme_colors::kAccentText,
     laidOver(theme_colors::kAccentHoverShade, theme_colors::kPageBackground), kBodyTextContrast},
    {"accent text on hovered button over surface", theme_colors::kAccentText,
     laidOver(theme_colors::kAccentHoverShade, theme_colors::kSurface), kBodyTextContrast},
    {"hint on hovered text button over surface", theme_colors::kHintText,
     laidOver(theme_colors::kAccentHoverShade, theme_colors::kSurface), kBodyTextContrast},
    {"snack action hovered", theme_colors::kSnackAction,
     laidOver(theme_colors::kAccentHoverShade, theme_colors::kSnackBackground), kBodyTextContrast},
    {"caution button on dialog", theme_colors::kCautionText, theme_colors::kSurface, kBodyTextContrast},
    {"caution button hovered", theme_colors::kCautionText,
     laidOver(theme_colors::kAccentHoverShade, theme_colors::kSurface), kBodyTextContrast},
    {"destructive button hovered", theme_colors::kError,
     laidOver(theme_colors::kAccentHoverShade, theme_colors::kSurface), kBodyTextContrast},
    // A read-only field is grey: its text and its placeholder are read on the page's grey.
    {"placeholder on read-only field", theme_colors::kPlaceholderText, theme_colors::kPageBackground, kBodyTextContrast},
    {"tile subtitle", theme_colors::kSecondaryText, theme_colors::kSurface, kBodyTextContrast},
    // A payment card's bank chip: a chosen bank, and the ask for one.
    {"chosen bank chip", theme_colors::kBlue800, theme_colors::kBlue50, kBodyTextContrast},
    {"select bank chip", theme_colors::kCautionText, theme_colors::kOrange50, kBodyTextContrast},
    {"profit label", theme_colors::kProfitLabel, theme_colors::kGreen100, kBodyTextContrast},
    {"loss label", theme_colors::kLossLabel, theme_colors::kRed100, kBodyTextContrast},
    {"owed balance", theme_colors::kOwedBalance, theme_colors::kSurface, kBodyTextContrast},
    {"salary paid", theme_colors::kSalaryPaid, theme_colors::kPageBackground, kBodyTextContrast},
    {"salary remaining", theme_colors::kSalaryRemaining, theme_colors::kPageBackground, kBodyTextContrast},
    {"present mark", theme_colors::kPresentText, theme_colors::kSurface, kBodyTextContrast},
    {"absent mark", theme_colors::kAbsentText, theme_colors::kSurface, kBodyTextContrast},
    {"half day mark", theme_colors::kHalfDayText, theme_colors::kSurface, kBodyTextContrast},
    {"leave mark", theme_colors::kLeaveText, theme_colors::kSurface, kBodyTextContrast},
    {"staff count figure", theme_colors::kBlue800, theme_colors::kSurface, kBodyTextContrast},
    {"staff present figure", theme_colors::kGreen800, theme_colors::kSurface, kBodyTextContrast},
    // The attendance summary's counts (20 px bold) on their status's tint over the page.
    {"present count", theme_colors::kPresentText, laidOver(theme_colors::kPresentTint, theme_colors::kPageBackground),
     kLargeTextContrast},
    {"absent count", theme_colors::kAbsentText, laidOver(theme_colors::kAbsentTint, theme_colors::kPageBackground),
     kLargeTextContrast},
    {"half day count", theme_colors::kHalfDayText, laidOver(theme_colors::kHalfDayTint, theme_colors::kPageBackground),
     kLargeTextContrast},
    {"leave count", theme_colors::kLeaveText, laidOver(theme_colors::kLeaveTint, theme_colors::kPageBackground),
     kLargeTextContrast},
    {"white on add payment", theme_colors::kSurface, theme_colors::kTeal700, kBodyTextContrast},
    // A salary card's day counts and status badge on their status's tint over the card.
    {"present days", theme_colors::kOnPresentTint, laidOver(theme_colors::kPresentTint, theme_colors::kSurface),
     kBodyTextContrast},
    {"absent days", theme_colors::kOnAbsentTint, laidOver(theme_colors::kAbsentTint, theme_colors::kSurface),
     kBodyTextContrast},
    {"half days", theme_colors::kOnHalfDayTint, laidOver(theme_colors::kHalfDayTint, theme_colors::kSurface),
     kBodyTextContrast},
    {"partly paid badge", theme_colors::kOnLeaveTint, laidOver(theme_colors::kLeaveTint, theme_colors::kSurface),
     kBodyTextContrast},
    // The profit card's tags on their tint over the card's gradient where it is darkest, for a
    // profit (green) and a loss (red).
    {"sales tag on a profit", theme_colors::kOnSalesTag, laidOver(theme_colors::kSalesTag, theme_colors::kGreen100),
     kBodyTextContrast},
    {"sales tag on a loss", theme_colors::kOnSalesTag, laidOver(theme_colors::kSalesTag, theme_colors::kRed100),
     kBodyTextContrast},
    {"purchases tag on a profit", theme_colors::kOnPurchasesTag,
     laidOver(theme_colors::kPurchasesTag, theme_colors::kGreen100), kBodyTextContrast},
    {"purchases tag on a loss", theme_colors::kOnPurchasesTag, laidOver(theme_colors::kPurchasesTag, theme_colors::kRed100),
     kBodyTextContrast},
    {"expenses tag on a profit", theme_colors::kOnExpensesTag,
     laidOver(theme_colors::kExpensesTag, theme_colors::kGreen100), kBodyTextContrast},
    {"expenses tag on a loss", theme_colors::kOnExpensesTag, laidOver(theme_colors::kExpensesTag, theme_colors::kRed100),
     kBodyTextContrast},
};
// The header declares the array without a size, so other files cannot use std::size on it and need
// this count. It follows the table by itself when rows are added or removed. The extern
// declarations in the header also give both constants external linkage, which a namespace-level
// const would otherwise lack.
const int kThemeTextPairCount = int(std::size(kThemeTextPairs));
