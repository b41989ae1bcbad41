/*
 * Turns typed access text into a staff session. signIn trims the text, refuses what is no
 * credential before any service is called, and hands the rest to claimAndJoin, whose steps depend
 * on their order: claim, clear, bind, synchronise, then permissions and the guest merge. At each
 * level an empty optional means success and a text is the message to show.
 */
#include "flows/staff_sign_in.h"

#include "access/credential_claim.h"
#include "access/credential_formats.h"
#include "access/permission_realtime_service.h"
#include "access/permission_service.h"
#include "access/sign_in_service.h"
#include "async/spawn.h"
#include "state/app_state.h"
#include "sync/sync_service.h"

#include <exception>

namespace staff_sign_in {

namespace {

const QString kNotACode = QStringLiteral("Enter a QZ code or an 8-character one-time code.");
const QString kRefused = QStringLiteral("Invalid or expired access code. Please try again.");
const QString kSyncRejected = QStringLiteral(
    "Login was accepted, but server sync rejected the session. Ask your admin for fresh access and try again.");
const QString kFailedPrefix = QStringLiteral("Login failed: ");

Task<std::optional<QString>> claimAndJoin(Services s, QString input) {
  // A QR credential first: text starting with "QZ-" is one even if it also reads as a code.
  const bool qr = CredentialFormats::isQrTokenInput(input);
  // Chosen before the await: GCC 12 mishandles a co_await inside a conditional expression.
  Task<QRLoginResult> claiming = qr ? s.claim.validateAndUseTokenDetailed(input) : s.claim.claimOtpDetailed(input);
  const QRLoginResult result = co_await std::move(claiming);
  // Returning before the clearing below is what leaves the previous session intact when the claim
  // is refused.
  if (!result.user) co_return result.error.value_or(kRefused);
  const AppUser& user = *result.user;
  const QString ownerUid = user.ownerUid;
  const QString staffUserId = user.userId;

  // The old permissions and caches go before the new user is bound, so the staff session does not
  // start on the previous user's data.
  s.permissions.clear();
  s.state.clearAllCaches(false);
  // The backend's session token, never the typed credential: a used credential opens nothing.
  s.signIn.setUserForQRLogin(AuthUser{staffUserId, user.email}, ownerUid, result.sessionToken, staffUserId);
  s.state.bindUser(staffUserId, false);

  // A sync that throws and one that answers false end alike. C++ allows no co_await inside a catch
  // handler, so the handler only logs, and the sign-out waits below.
  bool synced = false;
  try {
    synced = co_await s.sync.sync(ownerUid, true);
  } catch (const std::exception& e) {
    qWarning("staff sign-in: the first sync of the staff session failed: %s", e.what());
  }
  if (!synced) {
    co_await s.signIn.signOut();
    co_return kSyncRejected;
  }

  s.permissions.initializeSession(staffUserId);
  // The listener follows the owner's id while permissions belong to the staff id; it is not waited
  // for, unlike the merge.
  spawn(s.permissionRealtime.start(ownerUid));
  co_await s.state.tryPendingGuestOfflineMerge();
  co_return std::nullopt;
}

}  // namespace

std::optional<QString> formatRefusal(const QString& input) {
  const QString trimmed = input.trimmed();
  if (CredentialFormats::isQrTokenInput(trimmed) || CredentialFormats::isOtpCodeInput(trimmed)) return std::nullopt;
  return kNotACode;
}

Task<std::optional<QString>> signIn(Services services, QString input) {
  input = input.trimmed();
  if (std::optional<QString> refusal = formatRefusal(input)) co_return refusal;
  try {
    Task<std::optional<QString>> joining = claimAndJoin(services, input);
    co_return co_await std::move(joining);
  } catch (const std::exception& e) {
    co_return kFailedPrefix + QString::fromUtf8(e.what());
  }
}

}  // namespace staff_sign_in
