#pragma once

// The staff sign-in: a staff device joins the owner's data with the access code the owner issued,
// a QR credential ("QZ-...") or a one-time code ("XXXX-XXXX").
//
// The flow claims the credential, clears the previous session's permissions and business data,
// binds the staff session under the session token the backend answered (never the typed
// credential), binds the business state, synchronises the owner's data in full, starts the
// permission session and its listener, and merges guest data kept on this device. A sync that
// does not complete signs the staff session out again.

#include "async/task.h"

#include <QString>
#include <optional>

class AppState;
class CredentialClaim;
class PermissionRealtimeService;
class PermissionService;
class SignInService;
class SyncService;

namespace staff_sign_in {

// Every service must outlive the sign-in.
struct Services {
  CredentialClaim& claim;
  PermissionService& permissions;
  AppState& state;
  SignInService& signIn;
  SyncService& sync;
  PermissionRealtimeService& permissionRealtime;
};

// The message for text that is neither a QR credential nor a one-time code; none when it is one.
std::optional<QString> formatRefusal(const QString& input);

// Signs the staff user in with `input` (trimmed first). Nothing when the staff session is ready;
// otherwise the message the user reads: text that is no credential, a refused credential (nothing
// was changed), a rejected first sync (the staff session is signed out again) or any other failure.
Task<std::optional<QString>> signIn(Services services, QString input);

}  // namespace staff_sign_in
