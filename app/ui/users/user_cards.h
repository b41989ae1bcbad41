#pragma once

// How a user of the account shows as a card of the user list: a round avatar (green with a
// person for an active user, grey with a crossed-out person otherwise), the display name with an
// "INACTIVE" chip for an inactive user, the e-mail, "Role: " and the role's name in upper case,
// and "Version: " and the permission version. Its three actions: "Assign Role" (no role yet) or
// "Change Role" (F2), "Permission Overrides" (F3) and "Deactivate" or "Activate" (F4). The role and
// status actions are faded, with the reason as their tooltip, on an account whose access this
// session may not change (its own, the owner's).

#include "records/app_user.h"
#include "ui/kit/record_card.h"

#include <QIcon>

namespace UserActions {
inline const QString kRole = QStringLiteral("role");
inline const QString kOverrides = QStringLiteral("overrides");
inline const QString kStatus = QStringLiteral("status");
}  // namespace UserActions

struct UserCardIcons {
  QIcon active, inactive, role, overrides, deactivate, activate, menu;
  static UserCardIcons make();
};

// What the card shows besides the user.
struct UserCardLook {
  QString roleName;
  // Why the role and status may not be changed here; empty when they may.
  QString accessLock;
  bool busy = false;
};

namespace UserCards {

RecordCard cardOf(const AppUser& user, const UserCardLook& look, const UserCardIcons& icons);

}  // namespace UserCards
