#pragma once

// The business state's side of the owner's settings row: gathering the bound owner's settings
// (the preferences and the app lock's stored verifier) into the row that SettingsExchange sends,
// and writing a received row into the local settings.
//
// Which side wins is decided by times (SettingsExchange::pushDue, applyDue): the sync sends the
// row when the local change stamp is newer than its cursor and applies a pulled row that is newer
// than the cursor and not older than the local change stamp. The app lock's columns are taken
// only when their own update time is newer than the stored one.

#include "async/task.h"
#include "base/date_time.h"
#include "state/state_session.h"
#include "sync/settings_row.h"
#include "sync/sync_cycle_steps.h"

#include <QJsonObject>
#include <QString>
#include <chrono>
#include <optional>

class AppState;
class SettingsExchange;

class CloudSettings final : public SettingsPush, public SyncSettingsSteps {
public:
  // All must outlive this object; the state is not used before the first call.
  CloudSettings(AppState& state, StateSession& session, SettingsExchange& exchange)
      : state_(state), session_(session), exchange_(exchange) {}

  // Sends the bound owner's row; false without a scope, in guest offline mode, or (without
  // `rethrowOnFailure`) when gathering or sending failed; with it the failure is thrown.
  Task<bool> push(bool rethrowOnFailure);
  // The settings writers' push: failures are dropped, the next sync sends the row again.
  Task<> pushSettingsToCloud() override;

  // Writes a received row into the bound owner's settings, in one transaction, and reloads the
  // settings values. A row with a column of the wrong type fails before anything is written
  // (RowDecodeError). Without a scope nothing happens. Compares no times except the app lock's.
  Task<> applyRemoteSettings(QJsonObject row);

  // The bound owner's local change stamp ("settings_local_updated_at"), or none.
  std::optional<DateTime> localChangedAt();
  // The sync's steps: send the row when the local settings changed after `since` (failures
  // thrown); apply `row` when it is due; answers whether it applied.
  Task<> pushIfChangedSince(DateTime since);
  Task<bool> applyIfNewer(std::optional<QJsonObject> row, DateTime since);
  // Pulls the bound owner's row and applies it when it is newer than the local change stamp, at
  // most once per `maxAge` (zero: every time). Never fails; a failed pull also waits out
  // `maxAge`, so a backend that is down is not asked again on every page opened.
  Task<> refreshSettingsFromCloudIfStale(std::chrono::milliseconds maxAge = std::chrono::seconds(30));
  // The same steps as the sync cycle calls them, for the owner it works for.
  Task<> pushSettingsIfChangedSince(QString ownerUid, DateTime since) override;
  Task<> pullAndApplySettings(QString ownerUid, DateTime since) override;

private:
  // Before a push: takes the backend's lock settings when they are newer than this device's, so
  // that the row sent never carries an older lock than the backend holds. Staff devices and
  // failed reads keep the local settings.
  Task<> takeNewerRemoteLock(QString scope);
  // Stores the lock's columns of `values` when their update time is newer than the stored one.
  void storeLockIfNewer(const QString& scope, const UserSettingsValues& values);
  UserSettingsValues gather();
  void readStoredLock(const QString& scope, UserSettingsValues& values);
  void storeLock(const QString& scope, const UserSettingsValues& values);

  AppState& state_;
  StateSession& session_;
  SettingsExchange& exchange_;
};
