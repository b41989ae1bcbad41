#pragma once

// The route names of the access administration pages, and opening one of them by name. A page
// that is not in the application gets no route; what leads to it is hidden (hasRoute), and
// opening it does nothing.

#include <QString>

class ModuleRoutes;
class Navigator;

namespace AccessRoutes {

inline const QString kAccessControl = QStringLiteral("access_control");
inline const QString kUsers = QStringLiteral("users");
inline const QString kCredentials = QStringLiteral("credentials");
inline const QString kCredentialGenerator = QStringLiteral("credential_generator");
inline const QString kDevices = QStringLiteral("devices");
inline const QString kApprovals = QStringLiteral("approvals");

// Pushes the route's page (its result is not read); false when the application has no such page.
bool open(const ModuleRoutes& routes, Navigator& navigator, const QString& name);

}  // namespace AccessRoutes
