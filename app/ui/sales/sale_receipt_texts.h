#pragma once

// The words of a sale's receipt and out pass, as the user sees them.

#include <QString>

namespace SaleReceiptTexts {

inline const QString kReceiptButton = QStringLiteral("Receipt / Out Pass");
inline const QString kSelectOption = QStringLiteral("Select Option");
inline const QString kChoices = QStringLiteral(
    "Receipt: view standard sale receipt.\nOut Pass: generate out pass with driver & vehicle info.");
inline const QString kReceipt = QStringLiteral("Receipt");
inline const QString kOutPass = QStringLiteral("Out Pass");
inline const QString kCancel = QStringLiteral("Cancel");
inline const QString kOutPassDetails = QStringLiteral("Out Pass Details");
inline const QString kDriverName = QStringLiteral("Driver Name");
inline const QString kEnterDriverName = QStringLiteral("Enter driver name");
inline const QString kVehicleNumber = QStringLiteral("Vehicle Number");
inline const QString kEnterVehicleNumber = QStringLiteral("Enter vehicle number");
inline const QString kPleaseEnterDriverName = QStringLiteral("Please enter driver name");
inline const QString kPleaseEnterVehicleNumber = QStringLiteral("Please enter vehicle number");
inline const QString kGenerate = QStringLiteral("Generate");
inline QString savedToFile(const QString& label) { return label + QStringLiteral(" saved to file"); }
inline QString unableToSave(const QString& label) { return QStringLiteral("Unable to save ") + label; }

}  // namespace SaleReceiptTexts
