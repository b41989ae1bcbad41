#pragma once

#include "pg_connection.h"
#include "request_identity.h"

// One request's transaction: BEGIN, act as the caller's role with its claims (so row-level
// security applies as on the hosted service), run the statements, COMMIT. Rolls back unless
// committed. Database errors come out as ApiError with the hosted service's statuses.
class RequestTransaction {
public:
  RequestTransaction(PgConnection& connection, const RequestIdentity& identity);
  RequestTransaction(const RequestTransaction&) = delete;
  RequestTransaction& operator=(const RequestTransaction&) = delete;
  ~RequestTransaction();

  PgResult exec(const QByteArray& sql, const PgParams& params = {});
  // Hands each row to onRow as it arrives (see PgConnection::forEachRow).
  void forEachRow(const QByteArray& sql, const PgParams& params,
                  const std::function<void(const PgResult& rows, int row)>& onRow);
  void commit();

private:
  // A user's access token speaks for its sign-in session only while that session lasts: after
  // sign-out it is refused (401), though it has not expired.
  void requireLiveSession(const RequestIdentity& identity);
  void rollback();

  PgConnection& connection_;
  bool anonymous_;
  bool open_ = false;
};
