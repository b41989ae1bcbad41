#pragma once

// The business state's side of the owner's settings row: gathering the bound owner's settings
// (the preferences and the app lock's stored verifier) into the row that SettingsExchange sends,
// and writing a received row into the local settings.
//
// Which side wins follows the order of changes, never a comparison of two devices' clocks: the
// sync sends the row when the local settings changed since they were last sent (the local change
// stamp differs from the one sent), and applies a pulled row that the backend committed after its
// previous pull began, unless a local change is still unsent (it goes with the next sync, and then
// wins). The app lock's columns are taken only when their own update time is newer than the
// stored one.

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

  // Whether the bound owner's settings changed here since they were last sent.
  bool localChangeUnsent();
  // The sync's steps: send the row when a local change is unsent (failures thrown); apply `row`
  // when it is due (SettingsExchange::applyDue); answers whether it applied.
  Task<> pushIfChanged();
  Task<bool> applyIfDue(std::optional<QJsonObject> row, QString pulledFrom);
  // Pulls the bound owner's row and applies it unless a local change is still unsent, at most
  // once per `maxAge` (zero: every time). Never fails; a failed pull also waits out
  // `maxAge`, so a backend that is down is not asked again on every page opened.
  Task<> refreshSettingsFromCloudIfStale(std::chrono::milliseconds maxAge = std::chrono::seconds(30));
  // The same steps as the sync cycle calls them, for the owner it works for.
  Task<> pushSettingsIfChanged(QString ownerUid) override;
  Task<> pullAndApplySettings(QString ownerUid, QString pulledFrom) override;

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
