#pragma once

// The owner's reset of all data: the owner's backend rows are wiped at once when the backend can
// be reached (else at the start of the owner's next sync), and the owner's data on this computer
// is wiped.
//
// Only the current owner's data goes: its rows in every collection, its per-user settings, its
// sync progress and its outbox rows. Other owners' and the guest's data, this device's identity
// and a stored staff session stay, so a shared computer loses nothing but the one owner's books.
//
// A reset never races a sync: it raises the sync fence first (a running sync stores nothing
// more), waits for the running sync to end (at most 10 seconds, looking every 100 ms), and raises
// the fence again right before the local wipe, so that a sync started meanwhile stores nothing
// either. The local wipe takes the business write turn, so no write is cut in half.

#include "async/task.h"
#include "base/date_time.h"

#include <QString>

#include <chrono>

class AppState;
class BusinessWriteQueue;
class CloudReset;
class StateSession;
class SyncActivity;
class SyncFence;

struct ResetAllDataResult {
  // The owner's backend data was deleted during this call.
  bool cloudReset = false;
  // The backend deletion was deferred to the owner's next sync.
  bool pendingCloudReset = false;
};

class ResetAllData {
public:
  // Every member must outlive this object.
  struct Services {
    AppState& state;
    StateSession& session;
    CloudReset& cloud;
    SyncActivity& syncActivity;
    SyncFence& fence;
    BusinessWriteQueue& writes;
  };

  static constexpr std::chrono::milliseconds kSyncPollInterval{100};
  static constexpr int kSyncPolls = 100;

  explicit ResetAllData(Services services) : services_(services) {}

  // Refused for a staff session outside guest mode (StateError "Reset All Data is restricted to
  // the tenant owner"), before anything changes. A backend failure turns the reset into a pending
  // one; a failure of the local wipe throws AppError "Failed to reset data: " with the error, and
  // then nothing of the local wipe is done.
  Task<ResetAllDataResult> resetAllData();

private:
  Task<> waitForRunningSync();
  void wipeLocalData(const QString& owner, const ResetAllDataResult& result, const DateTime& resetTime,
                     const DateTime& stamp);

  Services services_;
};
