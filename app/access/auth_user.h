#pragma once

#include <QString>
#include <memory>

// The signed-in user as the rest of the application sees it. Published as a shared immutable
// object: a newly published user is a new object, so it counts as a change even when its fields
// equal the previous one's.
struct AuthUser {
  // An owner's backend account id, or the staff user id a credential claim produced.
  QString uid;
  // An owner's account e-mail (empty when the backend reports none); for a staff session the
  // stored e-mail or the synthetic staff address (AuthService::syntheticStaffEmail).
  QString email;
};

using AuthUserPtr = std::shared_ptr<const AuthUser>;
