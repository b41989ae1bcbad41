#pragma once

// Keeps the device's access and settings in step with changes made elsewhere. It listens on the
// realtime channel "access-control:<owner uid>" to the owner's rows of "roles",
// "role_permissions", "user_permission_overrides", "app_users" and "user_settings", and a quiet
// period after the last change it acts once:
// - the signed-in user's own "app_users" row was deactivated, deleted or given another role:
//   one sync, then sign-out;
// - any other access change: one sync, then a reload of the permission set;
// - only the settings row changed: a refresh of the settings, no sync;
// - the backend refused the channel's credential (a staff session it ended): one sync, whose
//   answer signs an ended staff session out.
// The composition root builds the one listener and connects its actions. UI thread only.

#include "async/task.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

class BackendClient;
class RealtimeChannel;
struct RealtimeChange;

// What the listener does; every action's failure is swallowed.
struct PermissionRealtimeActions {
  // The signed-in user of the permission session, if any.
  std::function<std::optional<QString>()> sessionUserId{};
  std::function<Task<bool>(QString ownerUid)> sync{};
  std::function<Task<>()> signOut{};
  std::function<void()> reloadPermissions{};
  // Fetches the owner's settings row and applies it when it is newer.
  std::function<Task<>(QString ownerUid)> refreshSettings{};
};

// Whether a change of "app_users" revokes the session of `sessionUserId`: its own row was
// deactivated, deleted, or given another role. A change whose old row carries no role is no
// proof of a new role: it only reloads.
bool changeRevokesSession(const RealtimeChange& change, const QString& sessionUserId);

class PermissionRealtimeService {
public:
  static constexpr std::chrono::milliseconds kDefaultQuietPeriod{400};

  // `backend` must outlive the listener.
  PermissionRealtimeService(BackendClient& backend, PermissionRealtimeActions actions,
                            std::chrono::milliseconds quietPeriod = kDefaultQuietPeriod);
  PermissionRealtimeService(const PermissionRealtimeService&) = delete;
  PermissionRealtimeService& operator=(const PermissionRealtimeService&) = delete;

  // Listens for `ownerUid` (trimmed; blank does nothing); a second start for the same owner
  // keeps the one channel. Completes when the channel is set up, not when it is joined.
  Task<> start(QString ownerUid);
  // Drops the channel and any pending flush; a flush already running runs on.
  Task<> stop();

  const std::optional<QString>& ownerUid() const { return ownerUid_; }
  bool isListening() const { return channel_ != nullptr; }

private:
  void onAccessTableEvent(const QString& table, const RealtimeChange& change);
  Task<> flush();
  void resetFlags();
  // Drops the pending flush and the watched owner; gives the new generation.
  quint64 forget();

  BackendClient& backend_;
  PermissionRealtimeActions actions_;
  QObject context_;
  QTimer debounce_;
  RealtimeChannel* channel_ = nullptr;
  std::optional<QString> ownerUid_;
  // Raised by every start and stop, so that a start overtaken while it waited opens nothing.
  quint64 generation_ = 0;
  bool accessChanged_ = false;
  bool sessionRevoked_ = false;
  bool settingsChanged_ = false;
  // The channel's join was refused for its credential since it was last joined.
  bool refusalHeard_ = false;
};
