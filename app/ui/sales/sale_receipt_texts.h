#pragma once

// The words of a sale's receipt button and its choice; the rest are every receipt's
// (kit/receipt_texts.h).

#include <QString>

namespace SaleReceiptTexts {

inline const QString kReceiptButton = QStringLiteral("Receipt / Out Pass");
inline const QString kChoices = QStringLiteral(
    "Receipt: view standard sale receipt.\nOut Pass: generate out pass with driver & vehicle info.");

}  // namespace SaleReceiptTexts
