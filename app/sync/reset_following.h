#pragma once

#include "base/date_time.h"

#include <QString>
#include <optional>

class LocalStorageService;

// Following a reset of all data made on another device: when the owner's backend was reset after
// this device last saw it, the owner's local data predates the reset and must not be pushed back,
// so it is wiped here too.
//
// Each device remembers, per owner, the reset time it has followed (sync_keys::resetFollowed), so
// that a reset is followed once: a full pull (which starts from 2020) of an owner who reset long
// ago does not wipe again the rows written since, and only the owner whose backend was reset loses
// its local rows; other owners, the guest, this device's identity and a stored session stay.
//
// The sync cycle, after reading the backend's last reset time:
//   if (following.followRemoteReset(owner, resetDone, remoteResetAt, since)) state.clearAllCaches(true);
// and after it carried out a pending reset itself (markResetAt): following.noteFollowed(owner, time).
class ResetFollowing {
public:
  // The store must outlive this object.
  explicit ResetFollowing(LocalStorageService& store) : store_(store) {}

  // Whether the backend's last reset is newer than the cursor the sync works from: false when
  // this sync carried out the reset itself or the backend records none.
  static bool resetRequiresLocalClear(bool resetDone, const std::optional<DateTime>& remoteResetAt,
                                      const DateTime& since);
  // The same, and the reset has not been followed yet (`followedAt` is this device's followed
  // time for the owner, none when it never followed one).
  static bool mustFollow(bool resetDone, const std::optional<DateTime>& remoteResetAt, const DateTime& since,
                         const std::optional<DateTime>& followedAt);

  // The reset time this device has followed for the owner, or none.
  std::optional<DateTime> followedAt(const QString& ownerUid);
  // Records that the owner's data on this device is in step with the backend as of `resetAt`
  // (a later followed time stays).
  void noteFollowed(const QString& ownerUid, const DateTime& resetAt);

  // Decides with mustFollow; when the reset is to be followed, wipes the owner's local data and
  // sync progress (the cursor then reads as the start of 2020) in one transaction. A reset time
  // the device is in step with is then recorded as followed. Answers whether it wiped.
  bool followRemoteReset(const QString& ownerUid, bool resetDone, const std::optional<DateTime>& remoteResetAt,
                         const DateTime& since);

private:
  LocalStorageService& store_;
};
