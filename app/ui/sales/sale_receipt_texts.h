#pragma once

// The words of a sale's receipt button and its choice; the rest are every receipt's
// (kit/receipt_texts.h).

#include <QString>

namespace SaleReceiptTexts {

inline const QString kReceiptButton = QStringLiteral("Receipt / Out Pass");
inline const QString kReceiptLine = QStringLiteral("View standard sale receipt");

}  // namespace SaleReceiptTexts
