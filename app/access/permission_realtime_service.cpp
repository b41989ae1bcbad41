/*
 * Turns bursts of change events into single, delayed reactions. Events and refused joins only
 * raise flags and restart the debounce timer; when it fires, flush takes the flags and awaits the
 * matching actions. start and stop both go through forget, which cancels pending work and raises
 * the generation, so a start that resumes from its wait can tell that it was overtaken. The flags
 * have no lock and rely on every call arriving on the UI thread.
 */
#include "access/permission_realtime_service.h"

#include "async/spawn.h"
#include "access/channel_removal.h"
#include "remote/backend_client.h"

#include <QDebug>
#include <QPointer>
#include <utility>

namespace {

const QString kSettingsTable = QStringLiteral("user_settings");
const QString kUsersTable = QStringLiteral("app_users");

QJsonValue columnOf(const QJsonObject& row, const QString& column) {
  const QJsonValue value = row.value(column);
  return value.isUndefined() ? QJsonValue(QJsonValue::Null) : value;
}

void reportFailure(const char* what, const std::exception& error) {
  qWarning().noquote() << "access listener:" << what << "failed:" << error.what();
}

}  // namespace

bool changeRevokesSession(const RealtimeChange& change, const QString& sessionUserId) {
  QJsonValue user = columnOf(change.newRecord, QStringLiteral("user_id"));
  // columnOf turns a missing column into null, so a missing and a null user id both fall back to
  // the old record, which is where a deleted row is described.
  if (user.isNull()) user = columnOf(change.oldRecord, QStringLiteral("user_id"));
  if (!user.isString() || user.toString() != sessionUserId) return false;
  if (change.eventType == QStringLiteral("DELETE")) return true;
  // A record without "is_active" gives Undefined, which does not equal false, so a missing column
  // does not revoke.
  if (change.newRecord.value(QStringLiteral("is_active")) == QJsonValue(false)) return true;
  // Read without columnOf, because a missing role must stay distinct from a null one: null to "r1"
  // counts as a new role, missing to "r1" does not.
  const QJsonValue newRole = change.newRecord.value(QStringLiteral("role_id"));
  const QJsonValue oldRole = change.oldRecord.value(QStringLiteral("role_id"));
  // Without the old role the backend did not say what changed; a reload settles it.
  if (newRole.isUndefined() || oldRole.isUndefined()) return false;
  return newRole != oldRole;
}

PermissionRealtimeService::PermissionRealtimeService(BackendClient& backend, PermissionRealtimeActions actions,
                                                     std::chrono::milliseconds quietPeriod)
    : backend_(backend), actions_(std::move(actions)) {
  debounce_.setSingleShot(true);
  debounce_.setInterval(quietPeriod);
  // With context_ as the receiver, the connection ends together with the service.
  QObject::connect(&debounce_, &QTimer::timeout, &context_, [this] { spawn([this] { return flush(); }); });
}

Task<> PermissionRealtimeService::start(QString ownerUid) {
  const QString owner = ownerUid.trimmed();
  if (owner.isEmpty() || ownerUid_ == owner) co_return;  // listening, or a start for it is under way
  const quint64 generation = forget();
  // Set after forget(), which would clear it, and before the wait, so that a second start for the
  // same owner returns at the check above.
  ownerUid_ = owner;
  co_await removeHeldChannel(backend_, channel_);
  // If a start for A takes generation 1 and one for B takes 2 during the wait, A resumes, finds 1
  // against 2 and opens no channel.
  if (generation != generation_) co_return;  // a later start or a stop took over
  channel_ = backend_.channel(QStringLiteral("access-control:") + owner);
  for (const QString& table : {QStringLiteral("roles"), QStringLiteral("role_permissions"),
                               QStringLiteral("user_permission_overrides"), kUsersTable, kSettingsTable}) {
    // The handler captures the table name by value, since the loop's list is gone when events
    // arrive.
    channel_->onPostgresChanges(QStringLiteral("*"), QStringLiteral("public"), table,
                                QStringLiteral("owner_uid=eq.") + owner, &context_,
                                [this, table](const RealtimeChange& change) { onAccessTableEvent(table, change); });
  }
  // A refused join means the credential no longer opens the channel (a staff session the backend
  // ended, a sign-in session that ended elsewhere): one sync asks the backend, whose answer signs
  // an ended staff session out with its reason. Once per loss, not at every retry of the join.
  channel_->subscribe(
      [this, alive = QPointer<QObject>(&context_)](RealtimeSubscribeStatus status, const QString& error) {
        // Unlike the change handlers, this callback is registered without a context object, so it
        // checks for itself that the service still exists.
        if (!alive) return;
        if (status == RealtimeSubscribeStatus::Subscribed) refusalHeard_ = false;
        // The exchange stands last so that only a refused credential sets the flag. The first
        // refusal finds false and goes on; later ones find true and return until a successful join
        // resets it.
        if (status != RealtimeSubscribeStatus::ChannelError || !error.startsWith(QLatin1String("Invalid token")) ||
            std::exchange(refusalHeard_, true))
          return;
        accessChanged_ = true;
        debounce_.start();
      });
}

Task<> PermissionRealtimeService::stop() {
  forget();
  co_await removeHeldChannel(backend_, channel_);
}

// Both callers run this before their first wait, so no flush queued for the old owner can fire
// during it.
quint64 PermissionRealtimeService::forget() {
  debounce_.stop();
  resetFlags();
  ownerUid_.reset();
  return ++generation_;
}

void PermissionRealtimeService::resetFlags() {
  refusalHeard_ = false;
  accessChanged_ = false;
  sessionRevoked_ = false;
  settingsChanged_ = false;
}

void PermissionRealtimeService::onAccessTableEvent(const QString& table, const RealtimeChange& change) {
  if (table == kSettingsTable) {
    settingsChanged_ = true;
  } else {
    if (table == kUsersTable && actions_.sessionUserId) {
      const std::optional<QString> user = actions_.sessionUserId();
      // Only ever raised here: a later harmless change in the same quiet period must not cancel a
      // revocation.
      if (user && changeRevokesSession(change, *user)) sessionRevoked_ = true;
    }
    accessChanged_ = true;
  }
  // Starting a running timer restarts it. With 400 ms, changes at 0, 300 and 600 ms lead to one
  // flush at 1000 ms.
  debounce_.start();
}

Task<> PermissionRealtimeService::flush() {
  // The flags are taken before the first wait, so a change that arrives during the sync raises
  // them afresh and gets its own flush.
  const bool access = std::exchange(accessChanged_, false);
  const bool revoked = std::exchange(sessionRevoked_, false);
  const bool settings = std::exchange(settingsChanged_, false);
  if (!(access || revoked || settings) || !ownerUid_) co_return;
  // A copy, because a stop during a wait resets ownerUid_.
  const QString owner = *ownerUid_;
  // The actions are the application's: the service (and they) may be gone when an await ends.
  const QPointer<QObject> alive(&context_);
  // A settings change that came together with an access change takes the sync path below instead.
  if (!access && !revoked) {
    try {
      co_await actions_.refreshSettings(owner);
    } catch (const std::exception& error) {
      reportFailure("settings refresh", error);
    }
    co_return;
  }
  try {
    // The answer is ignored and a failure only reported, so a revoked session is signed out even
    // when the sync fails.
    co_await actions_.sync(owner);
  } catch (const std::exception& error) {
    reportFailure("sync", error);
  }
  if (!alive) co_return;
  try {
    if (revoked) {
      co_await actions_.signOut();
    } else {
      actions_.reloadPermissions();
    }
  } catch (const std::exception& error) {
    reportFailure(revoked ? "sign-out" : "permission reload", error);
  }
}
