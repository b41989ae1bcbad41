/*
 * Stores the receipt stamp in two stages: first a data URL in the settings, then an uploaded
 * object whose public address takes its place. save runs both stages and turns an upload failure
 * into a result, and saveFile prepares a picked file before going through save. A successful
 * upload ends by starting a detached clean-up, which shares a counter with the saver.
 */
#include "flows/stamp_saver.h"

#include "async/spawn.h"
#include "base/date_time.h"
#include "documents/stamp_file.h"
#include "domain/stamp_storage_rules.h"
#include "remote/storage_client.h"
#include "state/app_state.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>

namespace {

QString stampOwnerUid(const AppState& state) { return state.scopeOwnerUid.value_or(QString()).trimmed(); }

// Takes the storage and the counter instead of the saver, so the saver may be destroyed while this
// runs. The decrement is still reached after a storage error because cleanupOldStamps swallows it.
Task<> countedCleanup(StorageClient* storage, QString ownerUid, QString newPath, std::shared_ptr<int> running) {
  ++*running;
  Task<> cleaning = StampSaver::cleanupOldStamps(storage, std::move(ownerUid), std::move(newPath));
  co_await std::move(cleaning);
  --*running;
}

}  // namespace

StampSaver::StampSaver(AppState& state, StorageClient& storage) : state_(state), storage_(storage) {}

Task<StampSaveResult> StampSaver::save(QByteArray bytes, QString extension) {
  // Read once before the waits, so the object path and the clean-up keep this owner throughout.
  const QString ownerUid = stampOwnerUid(state_);
  if (ownerUid.isEmpty()) co_return StampSaveResult::nothingBound;
  const QString local = StampStorage::dataUrl(StampStorage::contentType(extension), bytes);
  Task<> keeping = state_.settings.setStampFromUrl(local, false);
  co_await std::move(keeping);
  if (state_.offlineMode) co_return StampSaveResult::savedOnDevice;
  try {
    // The bytes can be moved away here because the data URL was already built from them.
    Task<> uploading = upload(std::move(bytes), std::move(extension), ownerUid);
    co_await std::move(uploading);
  } catch (const std::exception&) {
    // The data URL kept above stays in use and the last cloud address is untouched; the next
    // successful save replaces both.
    co_return StampSaveResult::cloudBackupFailed;
  }
  co_return StampSaveResult::savedToCloud;
}

Task<> StampSaver::upload(QByteArray bytes, QString extension, QString ownerUid) {
  // Whole milliseconds: 1700000000123456 microseconds become 1700000000123. The name carries this
  // time, which later tells older objects from newer ones.
  const std::int64_t millis = Clock::now().microsecondsSinceEpoch() / 1000;
  const auto random = static_cast<std::uint32_t>(QRandomGenerator::global()->bounded(0x7fffffff));
  const QString path = StampStorage::objectPath(ownerUid, millis, random, extension);
  Task<QString> sending =
      storage_.upload(StampStorage::kBucket, path, std::move(bytes), StampStorage::contentType(extension), true);
  co_await std::move(sending);
  // The address is stored only after the upload has ended without error, so the settings do not
  // point at an object that failed to arrive.
  Task<> keeping = state_.settings.setStampFromUrl(storage_.publicUrl(StampStorage::kBucket, path), true);
  co_await std::move(keeping);
  // Started last: older objects may go only once the settings hold the new address.
  spawn(countedCleanup(&storage_, ownerUid, path, cleanupsRunning_));
}

Task<StampSaveResult> StampSaver::saveFile(QByteArray fileBytes, QString fileName) {
  // Checked before the file is prepared, so with no owner bound the answer is nothingBound even
  // for a file that preparation would reject.
  if (stampOwnerUid(state_).isEmpty()) co_return StampSaveResult::nothingBound;
  PreparedStamp prepared = prepareStampFile(fileBytes, fileName);
  Task<StampSaveResult> saving = save(std::move(prepared.bytes), std::move(prepared.extension));
  co_return co_await std::move(saving);
}

Task<> StampSaver::remove() {
  Task<> removing = state_.settings.setStampFromUrl(QString(), true);
  co_await std::move(removing);
}

Task<> StampSaver::cleanupOldStamps(StorageClient* storage, QString ownerUid, QString newPath) {
  // Objects left behind cost storage only; a later save's clean-up takes them.
  try {
    const QJsonArray listed = co_await storage->list(StampStorage::kBucket, StampStorage::folder(ownerUid));
    QStringList names;
    for (const QJsonValue& entry : listed) names.append(entry.toObject().value(QStringLiteral("name")).toString());
    // Only names older than newPath are removed; with none, the storage gets no remove request.
    const QStringList older = StampStorage::olderObjectPaths(ownerUid, newPath, names);
    if (!older.isEmpty()) co_await storage->remove(StampStorage::kBucket, older);
  } catch (const std::exception&) {
  }
}
