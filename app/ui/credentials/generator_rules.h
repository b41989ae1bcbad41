#pragma once

// The credential generator's decisions without widgets: what the owner chose, whether a
// credential may be made from it, what the request carries, and the texts of a shown credential.

#include "access/staff_credentials_service.h"
#include "base/date_time.h"
#include "records/role.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace GeneratorRules {

inline const QString kCustomRoleChoice = QStringLiteral("__custom_role__");
inline const QString kRetailChoice = QStringLiteral("__retail__");

enum class Mode { qr, otp };

struct Choices {
  Mode mode = Mode::qr;
  // 1, 7 or 30 days; 15, 30 or 60 minutes.
  int qrValidityDays = 7;
  int otpValidityMinutes = 15;
  QString employeeName;
  QString employeeEmail;
  // A role id, kCustomRoleChoice or kRetailChoice; none before the roles are loaded.
  std::optional<QString> roleChoice;
  // Access keys of the ticked modules, in ticking order.
  QStringList customModules;
  std::optional<QString> retailCustomerId;
};

// The roles a credential may be given: live ones that are no hidden per-credential role, in order.
QList<Role> offeredRoles(const QList<Role>& stored);
// Why a credential cannot be made yet (the snack bar's text), or none. No role chosen is refused
// without a text.
std::optional<QString> refusal(const Choices& choices);
bool canGenerate(const Choices& choices);
// What the credential service is asked for, the role id given.
CredentialRequest request(const Choices& choices, const QString& roleId);
// "1:02:03", "59:05", "Expired" or "No expiry".
QString formatRemaining(const std::optional<DateTime>& expiresAt, const DateTime& now);
// The shown credential's role: "Custom (3 access)" for a custom role, else the listed role's
// name, else "Unknown".
QString roleLabel(const std::optional<QString>& roleId, std::optional<int> customAccessCount, const QList<Role>& roles);
// "2025-01-31" in local time, or "Never".
QString expiryDate(const std::optional<DateTime>& expiresAt);

}  // namespace GeneratorRules
