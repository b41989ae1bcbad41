#pragma once

// The customer dialog's own words; the sale page's texts name the same ones.

#include <QString>

namespace CustomerDialogTexts {
inline const QString kCustomerName = QStringLiteral("Customer Name");
inline const QString kPhoneNumber = QStringLiteral("Phone Number");
inline const QString kPhone = QStringLiteral("Phone");
inline const QString kAgentField = QStringLiteral("Agent (who brought this customer)");
inline const QString kCancel = QStringLiteral("Cancel");
inline const QString kSave = QStringLiteral("Save");
}  // namespace CustomerDialogTexts
