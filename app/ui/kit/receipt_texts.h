#pragma once

// The words every receipt and out pass shares, as the user sees them: the choice between the
// two, the out pass's details, and the messages after a save.

#include <QString>

namespace ReceiptTexts {

inline const QString kSelectOption = QStringLiteral("Select Option");
inline const QString kReceipt = QStringLiteral("Receipt");
inline const QString kOutPass = QStringLiteral("Out Pass");
inline const QString kOutPassLine = QStringLiteral("Generate out pass with driver & vehicle info");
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

}  // namespace ReceiptTexts
