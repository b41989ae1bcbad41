#pragma once

#include <QByteArray>
#include <QString>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

struct pg_conn;
struct pg_result;

// A failed statement as the server reported it.
struct PgError {
  QByteArray sqlState;
  QByteArray message;
  QByteArray detail;
  QByteArray hint;
};

class PgException : public std::exception {
public:
  explicit PgException(PgError error) : error_(std::move(error)) {}
  const PgError& error() const { return error_; }
  const char* what() const noexcept override { return error_.message.constData(); }

private:
  PgError error_;
};

using PgParam = std::optional<QByteArray>;
using PgParams = std::vector<PgParam>;

// One value of a row: its text bytes, valid while the result lives.
struct PgValue {
  const char* data = nullptr;
  qsizetype length = 0;
  bool isNull = true;
};

// One statement's rows in text form.
class PgResult {
public:
  explicit PgResult(pg_result* result = nullptr) : result_(result) {}
  PgResult(PgResult&& other) noexcept : result_(other.result_) { other.result_ = nullptr; }
  PgResult& operator=(PgResult&& other) noexcept;
  PgResult(const PgResult&) = delete;
  PgResult& operator=(const PgResult&) = delete;
  ~PgResult();

  int rowCount() const;
  bool isNull(int row, int column) const;
  QByteArray value(int row, int column) const;
  QString text(int row, int column) const { return QString::fromUtf8(value(row, column)); }
  // The value's bytes and whether it is NULL, read at once.
  PgValue valueAt(int row, int column) const;
  // Rows touched by INSERT/UPDATE/DELETE.
  qint64 affectedRows() const;

private:
  pg_result* result_;
};

// One libpq connection, used from one thread. Statements take text parameters and throw
// PgException on failure; parameters are always bound, never spliced into the SQL.
class PgConnection {
public:
  PgConnection() = default;
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;
  ~PgConnection();

  // Connects with the usual PG* environment variables (PGHOST, PGPORT, PGUSER, PGDATABASE).
  bool open(QString* error);
  bool isOpen() const;
  // Reconnects when the server closed the connection; true when usable afterwards.
  bool ensureOpen();

  PgResult exec(const QByteArray& sql, const PgParams& params = {});
  // Runs a statement that answers rows and hands each row to onRow as it arrives (mostly a
  // result of that one row), instead of gathering all of them in one result first: a large answer is worked
  // on while the server still sends it, and is never held twice. Throws PgException on
  // failure, also after some rows were handed over; onRow may throw to stop early.
  void forEachRow(const QByteArray& sql, const PgParams& params,
                  const std::function<void(const PgResult& rows, int row)>& onRow);
  pg_conn* raw() const { return conn_; }

private:
  void prepareSession();
  // The server's report of a failed statement.
  PgError errorOf(pg_result* result) const;
  // Reads the results still due after a statement stopped early, so that the connection is
  // ready for the next one.
  void drainResults();
  pg_conn* conn_ = nullptr;
};
