#pragma once

// The business's receipt stamp: kept at once on this device as a data URL (the receipts show it
// straight away), then, for a signed-in owner, uploaded to the backend's object storage, whose
// public address replaces the local copy and reaches the owner's other devices with the settings
// row. After an upload the owner's older stamp objects are removed without waiting.
//
// A save's clean-up removes only objects whose names carry an earlier upload time than its own
// object: a clean-up still running when a later save lands never takes that save's object.

#ifndef Q_MOC_RUN
#include "async/task.h"
#endif

#include <QByteArray>
#include <QString>
#include <memory>

class AppState;
class StorageClient;

enum class StampSaveResult {
  // No owner is bound: nothing was stored.
  nothingBound,
  // Guest offline mode: kept on this device only.
  savedOnDevice,
  // Uploaded; both stamp settings hold the public address.
  savedToCloud,
  // Kept on this device; the upload, its address or the settings push failed.
  cloudBackupFailed,
};

class StampSaver {
public:
  // Both must outlive the saver and every clean-up it started.
  StampSaver(AppState& state, StorageClient& storage);

  // Stores `bytes` (a "png", "jpg" or "jpeg" picture) as the stamp. A failure of the local save
  // propagates; a failure past it is the cloudBackupFailed result.
  Task<StampSaveResult> save(QByteArray bytes, QString extension);
  // A picture file the user picked: made fit first (documents/stamp_file.h, which throws
  // ArgumentError for a file that cannot serve), then saved as above.
  Task<StampSaveResult> saveFile(QByteArray fileBytes, QString fileName);
  // No stamp any more, here and, through the settings push, on the owner's other devices. The
  // stored objects stay.
  Task<> remove();

  // The clean-up a save starts for `newPath` (also run by tests); any failure is swallowed.
  static Task<> cleanupOldStamps(StorageClient* storage, QString ownerUid, QString newPath);
  // Clean-ups started by saves and not yet ended.
  int cleanupsRunning() const { return *cleanupsRunning_; }

private:
  Task<> upload(QByteArray bytes, QString extension, QString ownerUid);

  AppState& state_;
  StorageClient& storage_;
  std::shared_ptr<int> cleanupsRunning_ = std::make_shared<int>(0);
};
