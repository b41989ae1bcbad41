#include "store/sqlite_database.h"

#include "store/stored_id.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>
#include <cerrno>

void throwSqliteError(sqlite3* db, int code, const QString& context) {
  const QString detail = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(code));
  throw StoreError(QStringLiteral("Local database error (%1): %2").arg(context, detail), code);
}

SqlStatement::SqlStatement(sqlite3* db, const QString& sql, SqliteDatabase* owner) : db_(db), owner_(owner), sql_(sql) {
  const QByteArray utf8 = sql.toUtf8();
  const int rc = sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
  if (rc == SQLITE_OK) return;
  if (owner_) owner_->fail(rc, QStringLiteral("prepare"), QString::fromUtf8(sqlite3_errmsg(db)));
  throwSqliteError(db, rc, QStringLiteral("prepare"));
}

SqlStatement::~SqlStatement() { sqlite3_finalize(stmt_); }

void SqlStatement::bindText(int index, const QString& text) {
  if (const std::optional<QByteArray> id = storedIdBytes(text)) {
    bindBlob(index, *id);
    return;
  }
  // A null QString is stored as "" so that keys compare and conflict as text.
  const char16_t* data = text.isNull() ? u"" : reinterpret_cast<const char16_t*>(text.utf16());
  sqlite3_bind_text16(stmt_, index, data, int(text.size() * 2), SQLITE_TRANSIENT);
}

void SqlStatement::bindInt(int index, std::int64_t value) { sqlite3_bind_int64(stmt_, index, value); }

void SqlStatement::bindBlob(int index, const QByteArray& bytes) {
  sqlite3_bind_blob(stmt_, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

void SqlStatement::bindNull(int index) { sqlite3_bind_null(stmt_, index); }

void SqlStatement::bind(int index, const SqlValue& value) {
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::nullptr_t>) bindNull(index);
        else if constexpr (std::is_same_v<T, std::int64_t>) bindInt(index, v);
        else if constexpr (std::is_same_v<T, double>) sqlite3_bind_double(stmt_, index, v);
        else if constexpr (std::is_same_v<T, QString>) bindText(index, v);
        else bindBlob(index, v);
      },
      value);
}

bool SqlStatement::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  if (owner_) owner_->fail(rc, QStringLiteral("step"), QString::fromUtf8(sqlite3_errmsg(db_)));
  throwSqliteError(db_, rc, QStringLiteral("step"));
}

void SqlStatement::reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

std::int64_t SqlStatement::columnInt(int index) const { return sqlite3_column_int64(stmt_, index); }

QString SqlStatement::columnText(int index) const {
  if (sqlite3_column_type(stmt_, index) == SQLITE_BLOB) {
    const QByteArrayView bytes(static_cast<const char*>(sqlite3_column_blob(stmt_, index)),
                               sqlite3_column_bytes(stmt_, index));
    if (isStoredId(bytes)) return storedIdText(bytes);
  }
  const void* data = sqlite3_column_text16(stmt_, index);
  const int bytes = sqlite3_column_bytes16(stmt_, index);
  return QString::fromUtf16(static_cast<const char16_t*>(data), bytes / 2);
}

const char* SqlStatement::columnBlob(int index, int* size) const {
  const void* data = sqlite3_column_blob(stmt_, index);
  *size = sqlite3_column_bytes(stmt_, index);
  return static_cast<const char*>(data);
}

bool SqlStatement::columnIsNull(int index) const { return sqlite3_column_type(stmt_, index) == SQLITE_NULL; }

int SqlStatement::columnType(int index) const { return sqlite3_column_type(stmt_, index); }

double SqlStatement::columnDouble(int index) const { return sqlite3_column_double(stmt_, index); }

QByteArrayView SqlStatement::columnUtf8(int index) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
  return QByteArrayView(text, sqlite3_column_bytes(stmt_, index));
}

int SqlStatement::columnCount() const { return sqlite3_column_count(stmt_); }

std::unique_ptr<SqliteDatabase> SqliteDatabase::open(const QString& path, std::int64_t maxBytes,
                                                     const std::function<void(SqliteDatabase&)>& beforeFirstWrite) {
  const QFileInfo info(path);
  if (!QDir().mkpath(info.absolutePath()))
    throw StoreError(
        QStringLiteral("Local database error (open): cannot create the folder %1").arg(info.absolutePath()),
        SQLITE_CANTOPEN);
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    const QString detail = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_close_v2(db);
    throw StoreError(QStringLiteral("Local database error (open %1): %2").arg(path, detail), rc);
  }
  std::unique_ptr<SqliteDatabase> database(new SqliteDatabase(db, path, maxBytes));
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, 5000);
  if (beforeFirstWrite) {
    // Closing a connection to a WAL file checkpoints it into the file: not while the file may
    // still be refused.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    beforeFirstWrite(*database);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  }
  // The first statements read the file header: a file that is not a database fails here.
  database->exec(QStringLiteral("PRAGMA journal_mode=WAL"));
  database->exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
  // A large transaction (a first pull, a conversion) grows the journal to its own size, and the
  // journal file kept that size beside the database until the application closed, however much
  // smaller every later write is. Once its pages are folded into the file it goes back to 4 MiB,
  // about the size at which it is folded in on its own (1000 pages).
  database->exec(QStringLiteral("PRAGMA journal_size_limit=4194304"));
  database->exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
  // A business write nests savepoints inside its transaction, and SQLite keeps the pages they
  // change in a journal that goes to a temporary file once it passes 64 KiB: a file created,
  // written and deleted on every such save, for a journal no crash ever needs. In memory it
  // holds no more than the pages the transaction changes.
  database->exec(QStringLiteral("PRAGMA temp_store=MEMORY"));
  database->applyPageLimit();
  return database;
}

void SqliteDatabase::setSizeLimit(std::int64_t maxBytes, std::int64_t reserveBytes) {
  maxBytes_ = maxBytes;
  reserveBytes_ = std::clamp<std::int64_t>(reserveBytes, 0, maxBytes);
  applyPageLimit();
}

void SqliteDatabase::applyPageLimit() {
  const std::int64_t bytes = reserveOpen_ > 0 ? maxBytes_ : maxBytes_ - reserveBytes_;
  const std::int64_t pageSize = std::max<std::int64_t>(queryInt(QStringLiteral("PRAGMA page_size")), 512);
  // SQLite keeps a limit below the file's size at the file's size.
  queryInt(QStringLiteral("PRAGMA max_page_count=%1").arg(bytes / pageSize));
}

SqliteDatabase::Room SqliteDatabase::room() {
  const std::int64_t pages =
      queryInt(QStringLiteral("PRAGMA page_count")) - queryInt(QStringLiteral("PRAGMA freelist_count"));
  return {pages * queryInt(QStringLiteral("PRAGMA page_size")), maxBytes_};
}

SqliteDatabase::ReserveOpen::ReserveOpen(SqliteDatabase& database) : database_(database) {
  if (database_.reserveOpen_++ == 0) database_.applyPageLimit();
}

SqliteDatabase::ReserveOpen::~ReserveOpen() {
  if (--database_.reserveOpen_ == 0) database_.applyPageLimit();
}

SqliteDatabase::~SqliteDatabase() {
  statements_.clear();
  sqlite3_close_v2(db_);
}

void SqliteDatabase::exec(const QString& sql) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    const QString detail = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_free(message);
    fail(rc, sql.section(QLatin1Char(' '), 0, 1), detail);
  }
}

SqlStatement& SqliteDatabase::statement(const QString& sql) {
  auto it = statements_.find(sql);
  if (it == statements_.end()) it = statements_.insert(sql, std::make_shared<SqlStatement>(db_, sql, this));
  return **it;
}

std::int64_t SqliteDatabase::queryInt(const QString& sql) {
  StatementUse use(statement(sql));
  return use->step() ? use->columnInt(0) : 0;
}

QString byteSizeText(std::int64_t bytes) {
  constexpr std::int64_t kMiB = 1024 * 1024;
  if (bytes >= kMiB && (bytes % kMiB == 0 || bytes >= 10 * kMiB)) return QStringLiteral("%1 MiB").arg(bytes / kMiB);
  return QStringLiteral("%1 KiB").arg(bytes / 1024);
}

FullCause fullCause(std::int64_t freeDiskBytes, std::int64_t roomBelowLimitBytes) {
  return freeDiskBytes >= 0 && freeDiskBytes < roomBelowLimitBytes ? FullCause::Disk : FullCause::SizeLimit;
}

namespace {

// Whether the operating system's error behind SQLite's last failed call says that the disk is
// full. SQLite reports most writes that find no room as SQLITE_FULL, but a file it has to grow
// before it can read (the shared-memory index of a WAL file, made at the first read) as an I/O
// error.
bool osSaysDiskFull(sqlite3* db) {
  const int error = sqlite3_system_errno(db);
#ifdef _WIN32
  return error == 112 || error == 39;  // ERROR_DISK_FULL, ERROR_HANDLE_DISK_FULL
#else
  return error == ENOSPC || error == EDQUOT;
#endif
}

}  // namespace

StoreError SqliteDatabase::diskFullError(const QString& prefix, int code) const {
  const QString folder = QFileInfo(path_).absolutePath();
  return StoreError(
      prefix + QStringLiteral("the disk that holds %1 is full; free some space on it and try again").arg(folder), code);
}

void SqliteDatabase::fail(int code, const QString& context, const QString& detail) {
  const QString prefix = QStringLiteral("Local database error (%1): ").arg(context);
  switch (code & 0xff) {
    case SQLITE_CORRUPT:
      damaged_ = true;
      throw StoreError(prefix + detail + QStringLiteral("; the file %1 is damaged and needs repair").arg(path_), code);
    case SQLITE_FULL: {
      // Read while the failed transaction may still be open: both answers are about the file.
      const std::int64_t pageSize = queryInt(QStringLiteral("PRAGMA page_size"));
      const std::int64_t room =
          (queryInt(QStringLiteral("PRAGMA max_page_count")) - queryInt(QStringLiteral("PRAGMA page_count"))) *
          pageSize;
      if (fullCause(QStorageInfo(QFileInfo(path_).absolutePath()).bytesAvailable(), room) == FullCause::Disk)
        throw diskFullError(prefix, code);
      throw StoreError(prefix + QStringLiteral("the local database has reached its size limit of %1; new records "
                                               "cannot be saved, but deleting still works. Let your data sync to the "
                                               "cloud, then contact Merovane support to archive older years")
                                    .arg(byteSizeText(maxBytes_)),
                       code);
    }
    case SQLITE_IOERR:
      if (osSaysDiskFull(db_)) throw diskFullError(prefix, code);
      throw StoreError(prefix + detail, code);
    default:
      throw StoreError(prefix + detail, code);
  }
}

void SqliteDatabase::failDamaged(const QString& message) {
  damaged_ = true;
  throw StoreError(message, SQLITE_CORRUPT);
}

void SqliteDatabase::refuseWriteWhenDamaged() {
  if (damaged_)
    throw StoreError(QStringLiteral("Local database error (write): the file %1 is damaged and needs repair; "
                                    "it can still be read, but nothing is written to it until it is repaired")
                         .arg(path_),
                     SQLITE_CORRUPT);
}

void SqliteDatabase::step(const QString& sql) {
  StatementUse use(statement(sql));
  use->step();
}

SqliteDatabase::Level::Level(SqliteDatabase& database, bool forWrite) : database_(database), depth_(database.depth_) {
  if (forWrite) database_.refuseWriteWhenDamaged();
  if (depth_ == 0) {
    database_.step(forWrite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN DEFERRED"));
    database_.writing_ = forWrite;
    if (forWrite) ++database_.writeTransactions_;
  } else {
    // SQLite ends the whole transaction itself after some failures (a full disk, an I/O error):
    // what follows must not run outside it.
    if (sqlite3_get_autocommit(database_.db_))
      throw StoreError(
          QStringLiteral(
              "Local database error (savepoint): the transaction was already rolled back by an earlier failure"),
          SQLITE_ABORT);
    database_.step(QStringLiteral("SAVEPOINT level%1").arg(depth_));
    if (forWrite && !database_.writing_) {
      database_.writing_ = true;  // the outer read transaction becomes a write transaction
      ++database_.writeTransactions_;
    }
  }
  ++database_.depth_;
}

SqliteDatabase::Level::~Level() {
  --database_.depth_;
  if (done_ || sqlite3_get_autocommit(database_.db_)) return;
  if (depth_ == 0) {
    sqlite3_exec(database_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
  } else {
    const QByteArray name = "level" + QByteArray::number(depth_);
    sqlite3_exec(database_.db_, ("ROLLBACK TO " + name + "; RELEASE " + name).constData(), nullptr, nullptr, nullptr);
  }
}

void SqliteDatabase::Level::commit() {
  database_.step(depth_ == 0 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE level%1").arg(depth_));
  done_ = true;
}
