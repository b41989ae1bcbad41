#pragma once

#include <QRgb>

// The application's one palette (ARGB). Every colour a screen paints or styles comes from here.
// Colours that carry text are chosen to reach 4.5:1 against the background they are drawn on
// (3:1 for large figures); theme_contrast.h computes the ratio and tests check each pair.
namespace theme_colors {

// The accent colour and the seed of the colour scheme. Too light for text on white (3.2:1): it
// fills decorations (spinners, progress, focus outlines of fields, icon tints).
inline constexpr QRgb kAccent = 0xFF1E90FF;
// The accent darkened to carry text on white and on the page background, also under a button's
// hover shade, and to be the fill behind white text (filled buttons).
inline constexpr QRgb kAccentText = 0xFF0066CC;
// The fill of a disabled filled button.
inline constexpr QRgb kAccentDisabled = 0xFF90C8FF;
inline constexpr QRgb kPageBackground = 0xFFF5F5F5;
inline constexpr QRgb kText = 0xFF1A1C1E;
inline constexpr QRgb kSecondaryText = 0xFF43474E;
// Dark enough for the grey of a read-only field too.
inline constexpr QRgb kPlaceholderText = 0xFF6B6F77;
inline constexpr QRgb kOutline = 0xFF000000;
inline constexpr QRgb kSurface = 0xFFFFFFFF;
inline constexpr QRgb kAlternateSurface = 0xFFF0F0F4;
// Light tint of the accent for selections and containers.
inline constexpr QRgb kAccentContainer = 0xFFD3E4FF;
// A tonal button: a light blue fill with dark blue text.
inline constexpr QRgb kTonalContainer = 0xFFDCEBFF;
inline constexpr QRgb kOnTonalContainer = 0xFF0B4F8A;
// The most raised neutral surface (thin strips above the page).
inline constexpr QRgb kSurfaceContainerHighest = 0xFFE0E2EC;
// A highlighted row of a list (the keyboard's focus row).
inline constexpr QRgb kFocusRow = 0x1F1A1C1E;
// The ring around a focused button, tile or card.
inline constexpr QRgb kFocusRing = 0xFF1A1C1E;
// Messages at the bottom of the window: a dark surface, light text, a light blue action.
inline constexpr QRgb kSnackBackground = 0xFF2F3033;
inline constexpr QRgb kSnackText = 0xFFF1F0F4;
inline constexpr QRgb kSnackAction = 0xFFA4C9FF;
inline constexpr QRgb kError = 0xFFBA1A1A;
// A button that asks for care (undoing a payment): orange, dark enough to read on a dialog and
// under the button's hover shade.
inline constexpr QRgb kCautionText = 0xFFBF4700;
// A light wash and border of the error colour (the update dialog's error box).
inline constexpr QRgb kErrorTint = 0x14BA1A1A;
inline constexpr QRgb kErrorTintBorder = 0x59BA1A1A;

// Neutral text and lines on white or on the page background.
inline constexpr QRgb kHeadingText = 0xFF212121;
inline constexpr QRgb kBodyText = 0xFF424242;
inline constexpr QRgb kMutedText = 0xFF616161;
// Hints, captions and empty-list messages (a grey dark enough for 4.5:1 on the page background).
inline constexpr QRgb kHintText = 0xFF707070;
inline constexpr QRgb kDisabledText = 0xFF9E9E9E;
inline constexpr QRgb kDivider = 0xFFE0E0E0;
inline constexpr QRgb kDividerLight = 0xFFEEEEEE;
inline constexpr QRgb kBorder = 0xFF9E9E9E;
inline constexpr QRgb kBorderLight = 0xFFBDBDBD;
inline constexpr QRgb kMenuBorder = 0xFFDCDCDC;
inline constexpr QRgb kHoverSurface = 0xFFFAFAFA;
inline constexpr QRgb kPressedSurface = 0xFFEEEEEE;
// Shades laid over whatever is below: a pointer's hover, a press, a modal scrim, a card's shadow.
inline constexpr QRgb kTransparent = 0x00000000;
inline constexpr QRgb kHoverShade = 0x12000000;
inline constexpr QRgb kPressedShade = 0x24000000;
inline constexpr QRgb kAccentHoverShade = 0x141E90FF;
inline constexpr QRgb kAccentChip = 0x1A1E90FF;
inline constexpr QRgb kScrim = 0x8C000000;
// The light veil over a page that waits for its change.
inline constexpr QRgb kScrimLight = 0xA0FFFFFF;
inline constexpr QRgb kCardShadow = 0x16000000;
inline constexpr QRgb kCardEdge = 0x0E000000;
// Drop shadows: under the sign-in card, under a popup list, under the snack bar.
inline constexpr QRgb kRaisedShadow = 0x5A000000;
inline constexpr QRgb kPopupShadow = 0x46000000;
inline constexpr QRgb kSnackShadow = 0x0A000000;
// Disabled text and fills: the text colour at 38 % and 12 %.
inline constexpr QRgb kDisabledTextShade = 0x611A1C1E;
inline constexpr QRgb kDisabledFillShade = 0x1F1A1C1E;

// Errors: text on white, and a light red box with its border and text.
inline constexpr QRgb kErrorText = 0xFFD32F2F;
inline constexpr QRgb kErrorContainer = 0xFFFFEBEE;
inline constexpr QRgb kErrorContainerBorder = 0xFFFFCDD2;
inline constexpr QRgb kOnErrorContainer = 0xFFC62828;
// Information: a light blue box and its text.
inline constexpr QRgb kInfoContainer = 0xFFE3F2FD;
inline constexpr QRgb kOnInfoContainer = 0xFF1565C0;
// Warnings and pending reviews: a light amber box, its border and its text.
inline constexpr QRgb kWarningContainer = 0xFFFFF8E1;
inline constexpr QRgb kWarningBorder = 0xFFFFC107;
inline constexpr QRgb kPendingContainer = 0xFFFFF3E0;
inline constexpr QRgb kPendingBorder = 0xFFFFB74D;
inline constexpr QRgb kOnWarningContainer = 0xFFA83B00;
// The test-environment badge.
inline constexpr QRgb kTestBadge = 0xFFFBE9E7;
inline constexpr QRgb kOnTestBadge = 0xFFBF360C;
// Success and failure notices: white text on these fills.
inline constexpr QRgb kSuccessFill = 0xFF2E7D32;
inline constexpr QRgb kFailureFill = 0xFFD32F2F;

// The lock screen: a dark blue-grey page.
inline constexpr QRgb kLockBackground = 0xFF263238;
// A disabled filled button of the access screens.
inline constexpr QRgb kBlueGreyDisabled = 0xFF90A4AE;

// The update dialog: a blue gradient header, a light notes panel and progress track.
inline constexpr QRgb kHeaderGradientEnd = 0xFF1565C0;
inline constexpr QRgb kNotesPanel = 0xFFF3F6FA;
inline constexpr QRgb kProgressTrack = 0xFFE3EAF3;
inline constexpr QRgb kOutlineDisabledText = 0xFF9AA5B1;
inline constexpr QRgb kOutlineDisabledBorder = 0xFFC7CFD8;
inline constexpr QRgb kOnHeader = 0xFFFFFFFF;
inline constexpr QRgb kOnHeaderChip = 0x2EFFFFFF;
inline constexpr QRgb kOnHeaderBadge = 0x33FFFFFF;

// Material colours the figure cards, activity icons and stock levels use by name. Used for
// text only through readableText() (theme_contrast.h), which darkens them as far as needed.
inline constexpr QRgb kGreen = 0xFF4CAF50;
inline constexpr QRgb kRedAccent = 0xFFFF5252;
inline constexpr QRgb kDeepOrange = 0xFFFF5722;
inline constexpr QRgb kTeal = 0xFF009688;
inline constexpr QRgb kBlueAccent = 0xFF448AFF;
inline constexpr QRgb kRed = 0xFFF44336;
inline constexpr QRgb kOrange = 0xFFFF9800;
inline constexpr QRgb kBlue = 0xFF2196F3;
inline constexpr QRgb kOrange300 = 0xFFFFA726;
inline constexpr QRgb kGreen50 = 0xFFE8F5E9;
inline constexpr QRgb kGreen100 = 0xFFC8E6C9;
inline constexpr QRgb kGreen300 = 0xFF81C784;
inline constexpr QRgb kGreen600 = 0xFF43A047;
inline constexpr QRgb kGreen700 = 0xFF388E3C;
inline constexpr QRgb kGreen800 = 0xFF2E7D32;
inline constexpr QRgb kRed50 = 0xFFFFEBEE;
inline constexpr QRgb kRed100 = 0xFFFFCDD2;
inline constexpr QRgb kRed300 = 0xFFE57373;
inline constexpr QRgb kRed700 = 0xFFD32F2F;
inline constexpr QRgb kRed800 = 0xFFC62828;
inline constexpr QRgb kBlue50 = 0xFFE3F2FD;
inline constexpr QRgb kBlue700 = 0xFF1976D2;
inline constexpr QRgb kBlue800 = 0xFF1565C0;
inline constexpr QRgb kOrange50 = 0xFFFFF3E0;
inline constexpr QRgb kOrange700 = 0xFFF57C00;
inline constexpr QRgb kOrange900 = 0xFFE65100;
inline constexpr QRgb kTeal700 = 0xFF00796B;
inline constexpr QRgb kGrey = 0xFF9E9E9E;
inline constexpr QRgb kBlueGrey = 0xFF546E7A;
inline constexpr QRgb kGrey700 = 0xFF616161;

// Colours by what they mean, for the screens: a screen names one of these, never a shade above.
// A figure that is money in (a salary, a settled balance).
inline constexpr QRgb kPositiveFigure = kGreen800;
// A payment's icon, amount and method line.
inline constexpr QRgb kPaymentTone = kTeal700;
// A destructive action or a broken link.
inline constexpr QRgb kDangerText = kRed700;
// A link to another record.
inline constexpr QRgb kLinkText = kBlue800;
// A control that cannot be used now: its icon or outline, and its fill.
inline constexpr QRgb kInertControl = kBorderLight;
inline constexpr QRgb kInertFill = kDivider;
// Badges on list cards: information (a kind of code), success (a scanned code) and a held slot.
inline constexpr QRgb kInfoBadgeText = kBlue800;
inline constexpr QRgb kInfoBadgeFill = kBlue50;
inline constexpr QRgb kSuccessBadgeText = kGreen800;
inline constexpr QRgb kSuccessBadgeFill = kGreen50;
inline constexpr QRgb kHeldBadgeText = 0xFF1B5E20;
inline constexpr QRgb kHeldBadgeFill = kGreen100;
// The profit card's label over its green (a profit) or red (a loss) gradient: the shades darkened
// until they read at 4.5:1 over the gradient's medium end.
inline constexpr QRgb kProfitLabel = 0xFF29702D;
inline constexpr QRgb kLossLabel = 0xFFB72525;
// A party's balance on the purchase sheet, on white: owed to the party, or settled (the green
// darkened as far as a figure's colour is, just short of 4.5:1 once rounded to whole channels).
inline constexpr QRgb kOwedBalance = kRed700;
inline constexpr QRgb kSettledBalance = 0xFF358739;
// A salary month's amounts on the page's grey: paid, and still to pay (green and orange darkened
// until they read at 4.5:1).
inline constexpr QRgb kSalaryPaid = 0xFF377F3A;
inline constexpr QRgb kSalaryRemaining = 0xFFA16000;
// An attendance status's words on white (the button that marks it): present, absent, half day and
// leave, the status colours darkened until they read at 4.5:1.
inline constexpr QRgb kPresentText = 0xFF3A863D;
inline constexpr QRgb kAbsentText = 0xFFE81C0D;
inline constexpr QRgb kHalfDayText = 0xFFAB6600;
inline constexpr QRgb kLeaveText = 0xFF0B78CE;
// An attendance status's colour at 10 %: the fill of its count, and of its day count on a salary
// card; a salary sheet's status badge takes the same tints (paid the present's green, partly paid
// the leave's blue, pending the half day's orange).
inline constexpr QRgb kPresentTint = 0x1A4CAF50;
inline constexpr QRgb kAbsentTint = 0x1AF44336;
inline constexpr QRgb kHalfDayTint = 0x1AFF9800;
inline constexpr QRgb kLeaveTint = 0x1A2196F3;
// The words on those tints on a salary card: the status colours darkened until they read at 4.5:1
// on the tint as it is seen over the card (darkened for white alone, they fell to 4.0).
inline constexpr QRgb kOnPresentTint = 0xFF367D39;
inline constexpr QRgb kOnAbsentTint = 0xFFD71A0C;
inline constexpr QRgb kOnHalfDayTint = 0xFFA36100;
inline constexpr QRgb kOnLeaveTint = 0xFF0A71C2;
// The profit card's tags of its sales, purchases and expenses: a fill in the figure's colour at
// 12 % and the letter on it, darkened until it reads at 4.5:1 on the fill as it is seen over the
// darker end of the card's gradient, a profit's green and a loss's red alike.
inline constexpr QRgb kSalesTag = 0x1F4CAF50;
inline constexpr QRgb kPurchasesTag = 0x1F1E90FF;
inline constexpr QRgb kExpensesTag = 0x1FFF5722;
inline constexpr QRgb kOnSalesTag = 0xFF2C642E;
inline constexpr QRgb kOnPurchasesTag = 0xFF0056AA;
inline constexpr QRgb kOnExpensesTag = 0xFFA72800;
// The scrim behind a side panel: black at 54 %.
inline constexpr QRgb kSidePanelScrim = 0x8A000000;
// The light squares of the checkerboard behind a transparent picture.
inline constexpr QRgb kCheckerboard = 0xFFE8E8E8;

// The ledger's tones: the colours that tell a purchase, a purchase kept out of stock, a sale and a
// direct entry apart at a glance, on the cards, the summary boxes and the stock report alike.
inline constexpr QRgb kLedgerBrand = kAccent;
inline constexpr QRgb kLedgerIn = kGreen700;
inline constexpr QRgb kLedgerPurchase = 0xFFEF6C00;
inline constexpr QRgb kLedgerSale = kRed700;
inline constexpr QRgb kLedgerDirect = kBlue700;
inline constexpr QRgb kLedgerTileFill = 0xFFF9FAFB;
inline constexpr QRgb kLedgerTileBorder = 0xFFE5E7EB;
inline constexpr QRgb kLedgerPurchaseOnlyFill = 0xFFFFF7ED;
inline constexpr QRgb kLedgerPurchaseOnlyBorder = 0xFFFED7AA;
inline constexpr QRgb kLedgerNoBalance = 0xFF757575;
inline constexpr QRgb kLedgerProfit = kTeal700;
inline constexpr QRgb kLedgerLoss = 0xFFE64A19;
inline constexpr QRgb kLedgerOpening = kBlueGrey;

}  // namespace theme_colors
