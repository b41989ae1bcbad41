#pragma once

#include "base/errors.h"
#include "records/field_codec.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <exception>
#include <memory>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

// One prepared statement, reset after every use so that it can be cached.
class SqlStatement {
public:
  SqlStatement(sqlite3* db, const QString& sql);
  ~SqlStatement();
  SqlStatement(const SqlStatement&) = delete;
  SqlStatement& operator=(const SqlStatement&) = delete;

  void bind(int index, const SqlValue& value);  // 1-based
  void bindText(int index, const QString& text);
  void bindInt(int index, std::int64_t value);
  void bindBlob(int index, const QByteArray& bytes);
  void bindNull(int index);
  // Advances; true while a row is available.
  bool step();
  void reset();

  std::int64_t columnInt(int index) const;
  QString columnText(int index) const;
  // The blob of the current row, valid until the next step or reset.
  const char* columnBlob(int index, int* size) const;
  bool columnIsNull(int index) const;

private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
  QString sql_;
};

// Resets a statement when the scope ends, whether it ends normally or by an exception.
class StatementUse {
public:
  explicit StatementUse(SqlStatement& statement) : statement_(statement) {}
  ~StatementUse() { statement_.reset(); }
  SqlStatement* operator->() { return &statement_; }
  SqlStatement& operator*() { return statement_; }

private:
  SqlStatement& statement_;
};

// The open database file: one SQLite connection with its cache of prepared statements and
// its transactions. Write transactions run one at a time; a transaction opened while another
// is running joins it (all-or-nothing with the outer one).
class SqliteDatabase {
public:
  // Opens (creating when needed) the file at `path` in WAL mode with synchronous=NORMAL (a
  // crash of the operating system may lose the last commit, never half of one) and a size
  // limit. Throws StoreError when the file cannot be opened or is not a usable database.
  static std::unique_ptr<SqliteDatabase> open(const QString& path, std::int64_t maxBytes);
  ~SqliteDatabase();

  const QString& path() const { return path_; }
  sqlite3* handle() const { return db_; }

  // Runs statements without results (DDL, PRAGMA).
  void exec(const QString& sql);
  // The statement for `sql`, prepared once per connection.
  SqlStatement& statement(const QString& sql);

  // Runs `work` inside a write transaction (BEGIN IMMEDIATE), committing when it returns and
  // rolling back when it throws. Inside a running transaction it joins that one.
  template <class F>
  decltype(auto) write(F&& work) {
    return transaction(true, std::forward<F>(work));
  }
  // Runs `work` inside a deferred transaction: its reads see one snapshot, and a write inside
  // it (through `write`) turns it into a write transaction without letting another writer in
  // between. When nothing is written no write transaction takes place.
  template <class F>
  decltype(auto) read(F&& work) {
    return transaction(false, std::forward<F>(work));
  }
  bool inTransaction() const { return depth_ > 0; }
  // Write transactions started since the database was opened (tests use it to show that an
  // operation wrote nothing).
  int writeTransactionCount() const { return writeTransactions_; }

private:
  SqliteDatabase(sqlite3* db, QString path) : db_(db), path_(std::move(path)) {}

  template <class F>
  decltype(auto) transaction(bool forWrite, F&& work) {
    const bool outer = depth_ == 0;
    if (outer) {
      begin(forWrite);
      writing_ = forWrite;
      if (forWrite) ++writeTransactions_;
    } else if (forWrite && !writing_) {
      writing_ = true;  // the outer read transaction becomes a write transaction
      ++writeTransactions_;
    }
    ++depth_;
    struct Guard {
      SqliteDatabase& db;
      bool outer;
      bool done = false;
      ~Guard() {
        --db.depth_;
        if (outer && !done) db.rollback();
      }
    } guard{*this, outer};
    if constexpr (std::is_void_v<std::invoke_result_t<F>>) {
      work();
      if (outer) {
        commit();
        guard.done = true;
      }
    } else {
      decltype(auto) result = work();
      if (outer) {
        commit();
        guard.done = true;
      }
      return result;
    }
  }
  void begin(bool forWrite);
  void commit();
  void rollback() noexcept;

  sqlite3* db_;
  QString path_;
  QHash<QString, std::shared_ptr<SqlStatement>> statements_;
  int depth_ = 0;
  bool writing_ = false;
  int writeTransactions_ = 0;
};

// Throws StoreError for a failed SQLite call.
[[noreturn]] void throwSqliteError(sqlite3* db, int code, const QString& context);
