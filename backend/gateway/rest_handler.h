#pragma once

#include "catalogue.h"
#include "http_message.h"
#include "pg_connection.h"
#include "request_identity.h"

// /rest/v1/<table> (select, upsert, delete) and /rest/v1/rpc/<function>, each in one
// transaction under the caller's role.
class RestHandler {
public:
  RestHandler(PgConnection& db, Catalogue& catalogue, QByteArray jwtSecret)
      : db_(db), catalogue_(catalogue), jwtSecret_(std::move(jwtSecret)) {}

  // path: what follows "/rest/v1/".
  HttpReply handle(const HttpRequest& request, const QString& path);

private:
  HttpReply select(const HttpRequest& request, const TableInfo& table, const RequestIdentity& identity);
  HttpReply upsert(const HttpRequest& request, const TableInfo& table, const RequestIdentity& identity);
  HttpReply remove(const HttpRequest& request, const TableInfo& table, const RequestIdentity& identity);

  PgConnection& db_;
  Catalogue& catalogue_;
  QByteArray jwtSecret_;
};
