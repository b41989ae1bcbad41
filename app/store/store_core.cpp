#include "store/store_core.h"

#include "base/errors.h"
#include "platform/data_protection.h"
#include "store/local_change_table.h"
#include "store/local_database.h"
#include "store/room_notice.h"

#include <QCborMap>
#include <QThread>

#include <algorithm>
#include <thread>

#include <sqlite3.h>

StoreCore::StoreCore(LocalDatabase& database) : localDatabase_(database), dataProtection_(database.folder()) {}

SqliteDatabase& StoreCore::database() { return localDatabase_.open(); }

const QString& StoreCore::databaseFolder() const { return localDatabase_.folder(); }

void StoreCore::setScope(const std::optional<QString>& uid) {
  const QString trimmed = uid ? uid->trimmed() : QString();
  if (trimmed.isEmpty()) scope_.reset();
  else scope_ = trimmed;
}

void StoreCore::endSharedTexts() {
  reading_.texts.release();
  workerReading_.clear();
}

std::vector<RowDecoding*> StoreCore::decodingsFor(int workers) {
  while (workerReading_.size() < std::size_t(workers)) workerReading_.push_back(std::make_unique<RowDecoding>());
  std::vector<RowDecoding*> decodings{&reading_};
  for (int i = 0; i < workers; ++i) decodings.push_back(workerReading_[std::size_t(i)].get());
  return decodings;
}

int StoreCore::decodeWorkerCount() {
  // Three beside the reading thread, which steps through the rows and takes the records in
  // order: the records they make share one heap, whose lock more threads would mostly wait on.
  constexpr int kMostWorkers = 3;
  // The processors this process may run on, not every one the machine has: on two of eight, three
  // workers and the reader took turns on two processors and waited on each other's heap lock.
  return std::clamp(QThread::idealThreadCount() - 1, 0, kMostWorkers);
}

QString StoreCore::requireOwnerUid() const {
  if (!scope_ || scope_->trimmed().isEmpty()) throw StateError(kNoUserBound);
  return *scope_;
}

void StoreCore::bindFilters(SqlStatement& st, const QList<Filter>& filters) {
  int index = 1;
  for (const auto& f : filters) {
    st.bind(index++, f.value);
    if (f.op == Filter::Op::Prefix) st.bind(index++, f.value);
  }
}

std::int64_t StoreCore::localChangeMark() { return LocalChangeTable::highestNumber(database()); }

int StoreCore::sqlite3Changes() { return sqlite3_changes(database().handle()); }

std::int64_t StoreCore::lastInsertRowId() { return sqlite3_last_insert_rowid(database().handle()); }

QByteArray StoreCore::withSealedSecret(const QByteArray& body, const QString& name, const QString& text) const {
  const QByteArray sealed = dataProtection_.protect(text.toUtf8());
  if (sealed.isEmpty()) throw StateError(QStringLiteral("The credential could not be protected for storage"));
  QCborMap map = QCborValue::fromCbor(body).toMap();
  map.insert(name, QCborValue(sealed));
  return map.toCborValue().toCbor();
}

std::optional<QString> StoreCore::unsealedSecret(const QByteArray& sealed) const {
  const std::optional<QByteArray> plain = dataProtection_.unprotect(sealed);
  if (!plain) return std::nullopt;
  return QString::fromUtf8(*plain);
}

std::optional<QString> StoreCore::roomNotice() { return ::roomNotice(database().room()); }
