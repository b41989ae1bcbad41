#pragma once

#include "base/date_time.h"
#include "sync/reset_marker.h"

#include <QString>
#include <optional>

class LocalStorageService;

// Following a reset of all data made on another device: when the owner's backend was reset after
// this device last looked, the owner's local data predates the reset and must not be pushed
// back, so it is wiped here too.
//
// A reset is recognised by the backend's own marker, never by comparing its time with a cursor of
// this device's clock. Each device keeps, per owner, the marker it last read with all its data in
// step with it (sync_keys::resetSeen): a different marker is a reset made since, and is followed
// once. A device that has not met the account's resets yet (new, or books just connected to the
// account, or just reset here) takes the current marker as seen: what it holds was written after
// any reset it could see, and is kept. Only the owner whose backend was reset loses its local
// rows; other owners, the guest, this device's identity and a stored session stay.
class ResetFollowing {
public:
  // The store must outlive this object.
  explicit ResetFollowing(LocalStorageService& store) : store_(store) {}

  // Whether a reset is to be followed: not when this sync carried it out (`resetDone`) or the
  // backend records none; otherwise when it differs from the marker `seen` last. A device without
  // a seen marker follows only a reset newer, by the backend's clock, than the one a build that
  // followed resets by time recorded as followed (`legacyFollowedAt`), and none without that.
  static bool mustFollow(bool resetDone, const std::optional<ResetMarker>& marker, const std::optional<QString>& seen,
                         const std::optional<DateTime>& legacyFollowedAt);

  // Forgets the marker seen for the owner: the next one read is taken as seen.
  void forgetSeen(const QString& ownerUid);

  // Decides with mustFollow; when the reset is to be followed, wipes the owner's local data and
  // sync progress (the next sync then pulls from the start) in one transaction, which also records
  // the marker (none: "") as seen. Answers whether it wiped.
  bool followRemoteReset(const QString& ownerUid, bool resetDone, const std::optional<ResetMarker>& marker);

private:
  LocalStorageService& store_;
};
