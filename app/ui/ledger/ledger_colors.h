#pragma once

// The ledger's tones: the colours that tell a purchase, a purchase kept out of stock, a sale and a
// direct entry apart at a glance, on the cards, the summary boxes and the stock report alike.

#include <QRgb>

namespace LedgerColors {
inline constexpr QRgb kBrandBlue = 0xFF1E90FF;
inline constexpr QRgb kInGreen = 0xFF388E3C;
inline constexpr QRgb kPurchaseOrange = 0xFFEF6C00;
inline constexpr QRgb kSaleRed = 0xFFD32F2F;
inline constexpr QRgb kDirectBlue = 0xFF1976D2;
inline constexpr QRgb kTileFill = 0xFFF9FAFB;
inline constexpr QRgb kTileBorder = 0xFFE5E7EB;
inline constexpr QRgb kPurchaseOnlyFill = 0xFFFFF7ED;
inline constexpr QRgb kPurchaseOnlyBorder = 0xFFFED7AA;
inline constexpr QRgb kNoBalanceGrey = 0xFF757575;
inline constexpr QRgb kProfitTeal = 0xFF00796B;
inline constexpr QRgb kLossDeepOrange = 0xFFE64A19;
inline constexpr QRgb kOpeningBlueGrey = 0xFF546E7A;
inline constexpr QRgb kDateOrange = 0xFFEF6C00;
}  // namespace LedgerColors
