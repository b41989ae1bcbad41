#include "pg_connection.h"

#include <libpq-fe.h>

PgResult& PgResult::operator=(PgResult&& other) noexcept {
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

bool PgResult::isNull(int row, int column) const { return !result_ || PQgetisnull(result_, row, column); }

QByteArray PgResult::value(int row, int column) const {
  if (isNull(row, column)) return {};
  return QByteArray(PQgetvalue(result_, row, column), PQgetlength(result_, row, column));
}

const char* PgResult::data(int row, int column) const { return PQgetvalue(result_, row, column); }

int PgResult::length(int row, int column) const { return PQgetlength(result_, row, column); }

qint64 PgResult::affectedRows() const {
  if (!result_) return 0;
  return QByteArray(PQcmdTuples(result_)).toLongLong();
}

PgConnection::~PgConnection() {
  if (conn_) PQfinish(conn_);
}

bool PgConnection::open(QString* error) {
  if (conn_) PQfinish(conn_);
  conn_ = PQconnectdb("application_name=merovane-gateway");
  if (PQstatus(conn_) != CONNECTION_OK) {
    if (error) *error = QString::fromUtf8(PQerrorMessage(conn_)).trimmed();
    PQfinish(conn_);
    conn_ = nullptr;
    return false;
  }
  prepareSession();
  return true;
}

bool PgConnection::isOpen() const { return conn_ && PQstatus(conn_) == CONNECTION_OK; }

bool PgConnection::ensureOpen() {
  if (isOpen()) return true;
  if (!conn_) return open(nullptr);
  PQreset(conn_);
  if (!isOpen()) return false;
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

PgResult PgConnection::exec(const QByteArray& sql, const PgParams& params) {
  if (!isOpen()) throw PgException({"08006", "database connection lost", {}, {}});
  std::vector<const char*> values;
  std::vector<int> lengths;
  values.reserve(params.size());
  lengths.reserve(params.size());
  for (const PgParam& p : params) {
    values.push_back(p ? p->constData() : nullptr);
    lengths.push_back(p ? int(p->size()) : 0);
  }
  PGresult* result =
      PQexecParams(conn_, sql.constData(), int(params.size()), nullptr, values.data(), lengths.data(), nullptr, 0);
  const ExecStatusType status = PQresultStatus(result);
  if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return PgResult(result);
  auto field = [result](int code) {
    const char* v = PQresultErrorField(result, code);
    return v ? QByteArray(v) : QByteArray();
  };
  PgError error{field(PG_DIAG_SQLSTATE), field(PG_DIAG_MESSAGE_PRIMARY), field(PG_DIAG_MESSAGE_DETAIL),
                field(PG_DIAG_MESSAGE_HINT)};
  if (error.message.isEmpty()) error.message = QByteArray(PQerrorMessage(conn_)).trimmed();
  if (error.sqlState.isEmpty()) error.sqlState = "08006";
  PQclear(result);
  throw PgException(std::move(error));
}
