#pragma once

#include "base/errors.h"
#include "records/field_column.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

class SqliteDatabase;

// One prepared statement, reset after every use so that it can be cached.
class SqlStatement {
public:
  // `owner` (when given) hears of every failure, to refuse writes to a damaged file and to tell
  // a full disk from the size limit.
  SqlStatement(sqlite3* db, const QString& sql, SqliteDatabase* owner = nullptr);
  ~SqlStatement();
  SqlStatement(const SqlStatement&) = delete;
  SqlStatement& operator=(const SqlStatement&) = delete;

  void bind(int index, const SqlValue& value);  // 1-based
  // A text in the form the application makes ids in is bound as its 16 bytes
  // (store/stored_id.h); columnText and CapturedRows read it back as the text.
  void bindText(int index, const QString& text);
  void bindInt(int index, std::int64_t value);
  void bindBlob(int index, const QByteArray& bytes);
  void bindNull(int index);
  // Advances; true while a row is available.
  bool step();
  void reset();

  std::int64_t columnInt(int index) const;
  // A text column's text; an id kept as its 16 bytes reads as its text.
  QString columnText(int index) const;
  // The blob of the current row, valid until the next step or reset.
  const char* columnBlob(int index, int* size) const;
  bool columnIsNull(int index) const;
  // The kind SQLite holds the column in (SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or
  // SQLITE_NULL).
  int columnType(int index) const;
  double columnDouble(int index) const;
  // A text column's UTF-8 bytes, valid until the next step or reset.
  QByteArrayView columnUtf8(int index) const;
  int columnCount() const;

private:
  sqlite3* db_;
  SqliteDatabase* owner_;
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
// is running becomes a savepoint of it: when the inner one throws, only its own writes are
// undone and the outer one goes on (or fails as a whole if it lets the error pass).
class SqliteDatabase {
public:
  // Opens (creating when needed) the file at `path` in WAL mode with synchronous=NORMAL (a
  // crash of the operating system may lose the last commit, never half of one) and a size
  // limit. `beforeFirstWrite` (when given) runs first, while nothing has been written to the
  // file (not even the switch to WAL mode), and may refuse the file by throwing. Throws
  // StoreError when the file cannot be opened or is not a usable database.
  static std::unique_ptr<SqliteDatabase> open(const QString& path, std::int64_t maxBytes,
                                              const std::function<void(SqliteDatabase&)>& beforeFirstWrite = {});
  ~SqliteDatabase();

  const QString& path() const { return path_; }
  sqlite3* handle() const { return db_; }

  // Runs statements without results (DDL, PRAGMA).
  void exec(const QString& sql);
  // The statement for `sql`, prepared once per connection.
  SqlStatement& statement(const QString& sql);
  // The integer that a one-value statement (a PRAGMA read, a count) answers.
  std::int64_t queryInt(const QString& sql);

  // Runs `work` inside a write transaction (BEGIN IMMEDIATE), committing when it returns and
  // rolling back when it throws. Inside a running transaction it runs in a savepoint.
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
  // Like `write`, for a write that must not fail for want of room (a delete): it may use the
  // room kept back below the size limit (setSizeLimit).
  template <class F>
  decltype(auto) writeUsingReserve(F&& work) {
    const ReserveOpen open(*this);
    return write(std::forward<F>(work));
  }
  bool inTransaction() const { return depth_ > 0; }

  // The size limit, `reserveBytes` of it kept for writeUsingReserve: other writes end at the limit
  // less the reserve (and never make a file that is already beyond it larger).
  void setSizeLimit(std::int64_t maxBytes, std::int64_t reserveBytes);
  // The room the stored data takes (the file's pages in use, free pages left out) and the limit.
  struct Room {
    std::int64_t usedBytes = 0;
    std::int64_t limitBytes = 0;
  };
  Room room();
  // Write transactions started since the database was opened (tests use it to show that an
  // operation wrote nothing).
  int writeTransactionCount() const { return writeTransactions_; }

  // Throws the StoreError for a failed SQLite call. SQLite's report of a malformed file makes
  // the database refuse every later write; a full database says whether the disk or the size
  // limit is full, and so does an I/O error that the operating system gave for a full disk.
  [[noreturn]] void fail(int code, const QString& context, const QString& detail);
  // Throws `message` as the StoreError of damage the store itself found (a row whose body does
  // not decode): like a malformed page, it makes the database refuse every later write, so that
  // nothing is written beside rows that cannot be read.
  [[noreturn]] void failDamaged(const QString& message);
  // True once damage was found (a malformed page or a row that does not decode): from then on
  // every write is refused until the file is repaired and opened again.
  bool isDamaged() const { return damaged_; }

private:
  SqliteDatabase(sqlite3* db, QString path, std::int64_t maxBytes)
      : db_(db), path_(std::move(path)), maxBytes_(maxBytes) {}

  // One level of transactions: the transaction itself at the outermost level, a savepoint
  // inside it. Ends with `commit`; a scope left without it rolls its level back.
  class Level {
  public:
    Level(SqliteDatabase& database, bool forWrite);
    ~Level();
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;
    void commit();

  private:
    SqliteDatabase& database_;
    int depth_;
    bool done_ = false;
  };

  // Opens the reserve for as long as it lives (the outermost one closes it again).
  class ReserveOpen {
  public:
    explicit ReserveOpen(SqliteDatabase& database);
    ~ReserveOpen();
    ReserveOpen(const ReserveOpen&) = delete;
    ReserveOpen& operator=(const ReserveOpen&) = delete;

  private:
    SqliteDatabase& database_;
  };
  // Sets SQLite's page limit to the whole limit (reserve open) or the limit less the reserve.
  void applyPageLimit();

  template <class F>
  decltype(auto) transaction(bool forWrite, F&& work) {
    Level level(*this, forWrite);
    if constexpr (std::is_void_v<std::invoke_result_t<F>>) {
      work();
      level.commit();
    } else {
      decltype(auto) result = work();
      level.commit();
      return result;
    }
  }
  void refuseWriteWhenDamaged();
  void step(const QString& sql);
  // The StoreError that says the disk holding the file is full.
  StoreError diskFullError(const QString& prefix, int code) const;

  sqlite3* db_;
  QString path_;
  std::int64_t maxBytes_;
  std::int64_t reserveBytes_ = 0;
  int reserveOpen_ = 0;
  QHash<QString, std::shared_ptr<SqlStatement>> statements_;
  int depth_ = 0;
  bool writing_ = false;
  int writeTransactions_ = 0;
  bool damaged_ = false;
};

// What filled up when SQLite answers SQLITE_FULL (it says "database or disk is full" for both):
// the disk, when it has less free space than the database may still grow by below its size
// limit; otherwise the size limit. A negative free space is an unknown one (the folder's file
// system could not be found, as inside a chroot): it blames the limit, which is known.
enum class FullCause { Disk, SizeLimit };
FullCause fullCause(std::int64_t freeDiskBytes, std::int64_t roomBelowLimitBytes);

// A size as the store's messages give it: whole MiB (from 10 MiB on, or when exact), else KiB.
QString byteSizeText(std::int64_t bytes);

// Throws StoreError for a failed SQLite call.
[[noreturn]] void throwSqliteError(sqlite3* db, int code, const QString& context);
