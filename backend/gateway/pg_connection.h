#pragma once

#include <QByteArray>
#include <QString>
#include <exception>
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
  // The value's bytes without a copy, valid while the result lives.
  const char* data(int row, int column) const;
  int length(int row, int column) const;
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
  pg_conn* raw() const { return conn_; }

private:
  void prepareSession();
  pg_conn* conn_ = nullptr;
};
