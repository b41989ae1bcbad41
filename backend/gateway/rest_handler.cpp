/*
 * Turns REST requests into SQL run under the caller's identity and answers the rows as JSON.
 * handle() works out the identity, hands rpc/ paths to callFunction and looks the table up in the
 * catalogue before a method's own function runs. select, upsert and remove share one order: read
 * the query and preferences, build the statement, and only then open the RequestTransaction, so an
 * error in the request ends it with no transaction open. Refusals leave as ApiError exceptions,
 * which are not caught here.
 */
#include "rest_handler.h"

#include "api_error.h"
#include "request_transaction.h"
#include "rest_preferences.h"
#include "rpc_call.h"
#include "sql_builder.h"
#include "table_query.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The body of an upsert: one object or an array of objects; returns the rows as an array
// (original bytes, so numbers keep their precision) and the union of their keys.
QByteArray rowsFromBody(const QByteArray& body, QStringList& keys) {
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
  if (error.error != QJsonParseError::NoError || (!doc.isArray() && !doc.isObject()))
    throw ApiError(400, "PGRST102", "Empty or invalid json", error.errorString());
  // A single object is handled as an array of one, so the same loop checks and collects both
  // forms.
  const QJsonArray rows = doc.isArray() ? doc.array() : QJsonArray{doc.object()};
  for (const QJsonValue row : rows) {
    if (!row.isObject())
      throw ApiError(400, "PGRST102", "All object keys must match", "every element must be a JSON object");
    // Rows may differ in keys: {"a":1} and {"a":2,"b":3} give the columns a and b, and the first
    // row's missing b is then read as null.
    for (const QString& key : row.toObject().keys())
      if (!keys.contains(key)) keys.append(key);
  }
  // Wrapping the text turns {"a":1} into [{"a":1}], the array form that buildUpsert's statement
  // expects.
  return doc.isArray() ? body : "[" + body + "]";
}

// Runs a statement that answers rows, writing each as it arrives, and commits.
HttpReply commitAndAnswerRows(RequestTransaction& tx, const SqlStatement& statement, int status,
                              const RestPreferences& prefs) {
  JsonRowsWriter rows(statement.columns, answerShape(prefs));
  tx.forEachRow(statement.sql, statement.params, [&rows](const PgResult& result, int row) { rows.add(result, row); });
  // The reply is built only once commit() has returned, so no rows are answered for a transaction
  // still open.
  tx.commit();
  return rowsReply(status, rows, prefs.singleObject);
}

}  // namespace

HttpReply RestHandler::handle(const HttpRequest& request, const QString& path) {
  const RequestIdentity identity = identityFromRequest(request, jwtSecret_);
  // Tested before the slash check below, which would refuse every rpc/ path.
  if (path.startsWith("rpc/")) {
    if (request.method != "POST") throw ApiError(405, "PGRST101", "Functions are called with POST");
    return callFunction(db_, catalogue_, identity, path.mid(4), request.body);
  }
  if (path.isEmpty() || path.contains('/')) throw ApiError(404, "PGRST205", "Unknown REST path", path);
  const std::optional<TableInfo> table = catalogue_.table(path);
  if (!table)
    throw ApiError(404, "PGRST205", QString("Could not find the table 'public.%1' in the schema cache").arg(path));
  // The catalogue's TableInfo, not the text of the path, is what the statements are built from.
  if (request.method == "GET") return select(request, *table, identity);
  if (request.method == "POST") return upsert(request, *table, identity);
  if (request.method == "DELETE") return remove(request, *table, identity);
  throw ApiError(405, "PGRST101", QString("Unsupported method %1").arg(QString::fromUtf8(request.method)));
}

HttpReply RestHandler::select(const HttpRequest& request, const TableInfo& table, const RequestIdentity& identity) {
  const TableQuery query = parseTableQuery(request.query, table);
  const RestPreferences prefs = readPreferences(request);
  const SqlStatement statement = buildSelect(table, query);
  // Opened last: the statement is already complete, so a query that fails to parse does not reach
  // this point.
  RequestTransaction tx(db_, identity);
  return commitAndAnswerRows(tx, statement, 200, prefs);
}

HttpReply RestHandler::upsert(const HttpRequest& request, const TableInfo& table, const RequestIdentity& identity) {
  const TableQuery query = parseTableQuery(request.query, table);
  // limit and offset count as soon as they are given, so limit=0 is refused here too.
  if (!query.filters.isEmpty() || !query.order.isEmpty() || query.limit || query.offset)
    throw ApiError(400, "PGRST100", "Filters, order and limit do not apply to an insert");
  const RestPreferences prefs = readPreferences(request);
  UpsertRequest upsert;
  // Also fills upsert.columns with the union of the body's keys, which columns= may then replace.
  upsert.rowsJson = rowsFromBody(request.body, upsert.columns);
  // columns= names the keys taken (already checked); other keys of the body are ignored.
  if (!query.columns.isEmpty()) upsert.columns = query.columns;
  // These names become identifiers in the INSERT, so each must be a column of the table; an
  // unknown one is answered by name before any SQL is built.
  for (const QString& key : upsert.columns)
    if (!table.column(key))
      throw ApiError(400, "PGRST204",
                     QString("Could not find the '%1' column of '%2' in the schema cache").arg(key, table.name));
  upsert.resolution = prefs.resolution;
  // Without on_conflict the primary key decides what counts as a duplicate; buildUpsert reads the
  // target only when a resolution was asked for.
  upsert.conflictTarget = query.onConflict.isEmpty() ? table.primaryKey : query.onConflict;
  upsert.returnRows = prefs.returnRepresentation;
  upsert.returnColumns = query.select;
  // An empty array inserts nothing and succeeds, while [{}] holds a row but no column and is
  // refused, as an INSERT cannot have an empty column list.
  if (upsert.columns.isEmpty()) {
    if (upsert.rowsJson.trimmed() == "[]")
      return prefs.returnRepresentation ? HttpReply::json(201, "[]") : HttpReply::empty(201);
    throw ApiError(400, "PGRST102", "Rows without columns cannot be inserted");
  }
  const SqlStatement statement = buildUpsert(table, upsert);
  RequestTransaction tx(db_, identity);
  if (prefs.returnRepresentation) return commitAndAnswerRows(tx, statement, 201, prefs);
  tx.exec(statement.sql, statement.params);
  tx.commit();
  return HttpReply::empty(201);
}

HttpReply RestHandler::remove(const HttpRequest& request, const TableInfo& table, const RequestIdentity& identity) {
  const TableQuery query = parseTableQuery(request.query, table);
  // Without filters buildDelete writes no WHERE, and the statement would reach every row the
  // caller may delete.
  if (query.filters.isEmpty()) throw ApiError(400, "21000", "DELETE requires a WHERE clause");
  const RestPreferences prefs = readPreferences(request);
  // The same flag picks the statement's form and the way it is run below; the two must agree,
  // since without returned rows the statement has no answer columns.
  const SqlStatement statement = buildDelete(table, query, prefs.returnRepresentation);
  RequestTransaction tx(db_, identity);
  if (prefs.returnRepresentation) return commitAndAnswerRows(tx, statement, 200, prefs);
  tx.exec(statement.sql, statement.params);
  tx.commit();
  // The number of deleted rows is not looked at, so a filter that matches nothing also answers
  // 204.
  return HttpReply::empty(204);
}
