#include "store/sqlite_database.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>

void throwSqliteError(sqlite3* db, int code, const QString& context) {
  const QString detail = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(code));
  throw StoreError(QStringLiteral("Local database error (%1): %2").arg(context, detail), code);
}

SqlStatement::SqlStatement(sqlite3* db, const QString& sql) : db_(db), sql_(sql) {
  const QByteArray utf8 = sql.toUtf8();
  const int rc = sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
  if (rc != SQLITE_OK) throwSqliteError(db, rc, QStringLiteral("prepare"));
}

SqlStatement::~SqlStatement() { sqlite3_finalize(stmt_); }

void SqlStatement::bindText(int index, const QString& text) {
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
  throwSqliteError(db_, rc, QStringLiteral("step"));
}

void SqlStatement::reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

std::int64_t SqlStatement::columnInt(int index) const { return sqlite3_column_int64(stmt_, index); }

QString SqlStatement::columnText(int index) const {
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

std::unique_ptr<SqliteDatabase> SqliteDatabase::open(const QString& path, std::int64_t maxBytes) {
  const QFileInfo info(path);
  if (!QDir().mkpath(info.absolutePath()))
    throw StoreError(QStringLiteral("Local database error (open): cannot create the folder %1").arg(info.absolutePath()), SQLITE_CANTOPEN);
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    const QString detail = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_close_v2(db);
    throw StoreError(QStringLiteral("Local database error (open %1): %2").arg(path, detail), rc);
  }
  std::unique_ptr<SqliteDatabase> database(new SqliteDatabase(db, path));
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, 5000);
  // The first statements read the file header: a file that is not a database fails here.
  database->exec(QStringLiteral("PRAGMA journal_mode=WAL"));
  database->exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
  database->exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
  SqlStatement pageSize(db, QStringLiteral("PRAGMA page_size"));
  pageSize.step();
  const std::int64_t pages = maxBytes / std::max<std::int64_t>(pageSize.columnInt(0), 512);
  database->exec(QStringLiteral("PRAGMA max_page_count=%1").arg(pages));
  return database;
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
    throw StoreError(QStringLiteral("Local database error (%1): %2").arg(sql.section(QLatin1Char(' '), 0, 1), detail), rc);
  }
}

SqlStatement& SqliteDatabase::statement(const QString& sql) {
  auto it = statements_.find(sql);
  if (it == statements_.end()) it = statements_.insert(sql, std::make_shared<SqlStatement>(db_, sql));
  return **it;
}

void SqliteDatabase::begin(bool forWrite) {
  StatementUse use(statement(forWrite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN DEFERRED")));
  use->step();
}

void SqliteDatabase::commit() {
  StatementUse use(statement(QStringLiteral("COMMIT")));
  use->step();
}

void SqliteDatabase::rollback() noexcept {
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}
