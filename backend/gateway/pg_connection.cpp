/*
 * Wraps one libpq connection and its results: statements go out with bound text parameters and
 * come back either as one gathered result or row by row. Each new or reset connection gets its
 * session settings before use, because readers of the text values depend on them. Failed
 * statements surface as exceptions carrying the server's fields, copied before the libpq result is
 * cleared.
 */
#include "pg_connection.h"

#include <libpq-fe.h>

PgResult& PgResult::operator=(PgResult&& other) noexcept {
  // Without this check a self-move would clear the very result it is about to take over.
  if (this != &other) {
    if (result_) PQclear(result_);
    result_ = other.result_;
    other.result_ = nullptr;
  }
  return *this;
}

PgResult::~PgResult() {
  if (result_) PQclear(result_);
}

int PgResult::rowCount() const { return result_ ? PQntuples(result_) : 0; }

// An absent result counts as NULL everywhere, which lets value() answer without a result.
bool PgResult::isNull(int row, int column) const { return !result_ || PQgetisnull(result_, row, column); }

QByteArray PgResult::value(int row, int column) const {
  // isEmpty() is true for both NULL and an empty text; isNull() tells them apart.
  if (isNull(row, column)) return {};
  return QByteArray(PQgetvalue(result_, row, column), PQgetlength(result_, row, column));
}

PgValue PgResult::valueAt(int row, int column) const {
  const int length = PQgetlength(result_, row, column);
  // Only an empty value can be NULL.
  return {PQgetvalue(result_, row, column), length, length == 0 && PQgetisnull(result_, row, column)};
}

qint64 PgResult::affectedRows() const {
  if (!result_) return 0;
  // libpq gives the count as text, empty for statements that have none, which reads as 0.
  return QByteArray(PQcmdTuples(result_)).toLongLong();
}

PgConnection::~PgConnection() {
  if (conn_) PQfinish(conn_);
}

bool PgConnection::open(QString* error) {
  if (conn_) PQfinish(conn_);
  conn_ = PQconnectdb("application_name=merovane-gateway");
  if (PQstatus(conn_) != CONNECTION_OK) {
    // The message belongs to the connection, so it is copied before PQfinish frees it.
    if (error) *error = QString::fromUtf8(PQerrorMessage(conn_)).trimmed();
    PQfinish(conn_);
    conn_ = nullptr;
    return false;
  }
  prepareSession();
  return true;
}

// Reads libpq's last known state without asking the server, so a dropped connection can look open
// until a call on it fails.
bool PgConnection::isOpen() const { return conn_ && PQstatus(conn_) == CONNECTION_OK; }

bool PgConnection::ensureOpen() {
  if (isOpen()) return true;
  if (!conn_) return open(nullptr);
  PQreset(conn_);
  if (!isOpen()) return false;
  // A reset starts a new server session, which has lost the earlier SET values.
  prepareSession();
  return true;
}

// Instants leave the database as UTC ISO text and floats in their shortest exact form (the
// gateway writes JSON from the text form); unqualified helper functions (crypt, gen_salt)
// may live in the extensions schema.
void PgConnection::prepareSession() {
  PQclear(PQexec(conn_,
                 "SET TIME ZONE 'UTC'; SET DateStyle TO 'ISO, YMD'; SET extra_float_digits TO 1;"
                 " SET search_path TO public, extensions"));
}

namespace {

// Parameter texts in the form libpq takes them; they point into params, which must outlive them.
struct BoundParams {
  explicit BoundParams(const PgParams& params) {
    values.reserve(params.size());
    lengths.reserve(params.size());
    for (const PgParam& p : params) {
      // A null pointer is SQL NULL to libpq, while an empty text keeps a valid pointer and stays
      // an empty string.
      values.push_back(p ? p->constData() : nullptr);
      lengths.push_back(p ? int(p->size()) : 0);
    }
  }
  int count() const { return int(values.size()); }
  std::vector<const char*> values;
  std::vector<int> lengths;
};

}  // namespace

PgResult PgConnection::exec(const QByteArray& sql, const PgParams& params) {
  if (!isOpen()) throw PgException({"08006", "database connection lost", {}, {}});
  const BoundParams bound(params);
  PGresult* result = PQexecParams(conn_, sql.constData(), bound.count(), nullptr, bound.values.data(),
                                  bound.lengths.data(), nullptr, 0);
  // A null result from libpq reads as a fatal error here and so takes the failure path below.
  const ExecStatusType status = PQresultStatus(result);
  if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return PgResult(result);
  PgError error = errorOf(result);
  PQclear(result);
  throw PgException(std::move(error));
}

void PgConnection::forEachRow(const QByteArray& sql, const PgParams& params,
                              const std::function<void(const PgResult& rows, int row)>& onRow) {
  if (!isOpen()) throw PgException({"08006", "database connection lost", {}, {}});
  const BoundParams bound(params);
  if (!PQsendQueryParams(conn_, sql.constData(), bound.count(), nullptr, bound.values.data(), bound.lengths.data(),
                         nullptr, 0))
    throw PgException(errorOf(nullptr));
  // Takes effect only between sending the statement and the first PQgetResult.
  PQsetSingleRowMode(conn_);
  // A failure is kept until the loop ends, because libpq accepts no new statement before
  // PQgetResult has returned null.
  std::optional<PgError> failure;
  try {
    while (PGresult* raw = PQgetResult(conn_)) {
      const PgResult result(raw);
      const ExecStatusType status = PQresultStatus(raw);
      if (status == PGRES_SINGLE_TUPLE || status == PGRES_TUPLES_OK) {
        // The closing result of single-row mode has no rows; a whole result would have them all.
        for (int row = 0; row < result.rowCount() && !failure; ++row) onRow(result, row);
      } else if (status != PGRES_COMMAND_OK && !failure) {
        failure = errorOf(raw);
      }
    }
  } catch (...) {
    // Reads the remaining results rather than cancelling, so stopping early still receives the
    // rest of the answer.
    drainResults();
    throw;
  }
  if (failure) throw PgException(std::move(*failure));
}

void PgConnection::drainResults() {
  while (PGresult* result = PQgetResult(conn_)) PQclear(result);
}

PgError PgConnection::errorOf(pg_result* result) const {
  auto field = [result](int code) {
    const char* v = result ? PQresultErrorField(result, code) : nullptr;
    return v ? QByteArray(v) : QByteArray();
  };
  PgError error{field(PG_DIAG_SQLSTATE), field(PG_DIAG_MESSAGE_PRIMARY), field(PG_DIAG_MESSAGE_DETAIL),
                field(PG_DIAG_MESSAGE_HINT)};
  if (error.message.isEmpty()) error.message = QByteArray(PQerrorMessage(conn_)).trimmed();
  // Errors raised by libpq itself carry no SQLSTATE; they are reported as a connection failure.
  if (error.sqlState.isEmpty()) error.sqlState = "08006";
  return error;
}
