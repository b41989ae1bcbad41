/*
 * Collects filters, order and limit for one table and sends them as a PostgREST call. The chained
 * methods write into one query, which the three final methods encode and pass to a shared
 * coroutine that fetches the access token, sends the request and checks that the answer is a list
 * of rows. The final methods are plain functions that return that coroutine's task, so nothing in
 * it refers back to the builder. The client is held by reference and must outlive the request.
 */
#include "remote/table_request.h"

#include "base/errors.h"
#include "remote/backend_client.h"
#include "remote/backend_exception.h"

#include <QJsonDocument>

namespace {

QString tablePath(const QString& table) { return QStringLiteral("/rest/v1/") + BackendTransport::encodeSegment(table); }

// A JSON null counts as no rows, while another value that is not a list throws, with the table's
// name in front of the message.
QJsonArray rowsOf(const QByteArray& body, const QString& what) {
  const QJsonValue value = parseJsonAnswer(body, what);
  if (value.isNull()) return {};
  if (!value.isArray())
    throw BackendException::invalidResponse(what + QStringLiteral(": the answer is not a list of rows"));
  return value.toArray();
}

// Its parameters are values, except for the client pointer, because the coroutine still reads them
// after waiting for the token, when the caller's own variables may be gone.
Task<QJsonArray> sendTableRequest(BackendClient* client, QByteArray verb, QString table, QByteArray query,
                                  QByteArray body, QByteArray prefer) {
  BackendTransport& transport = client->transport();
  QNetworkRequest request =
      transport.request(transport.url(tablePath(table), query), co_await client->auth().accessToken());
  // Reads pass an empty value and so send no such header.
  if (!prefer.isEmpty()) request.setRawHeader("Prefer", prefer);
  const QByteArray answer = co_await transport.send(verb, request, body);
  co_return rowsOf(answer, table);
}

}  // namespace

TableRequest::TableRequest(BackendClient& client, QString table) : client_(client), table_(std::move(table)) {}

// Like the methods below it, adds to the stored query and returns the same builder, so calls can
// be chained.
TableRequest& TableRequest::eq(const QString& column, const FilterValue& value) {
  query_.eq(column, value);
  return *this;
}
TableRequest& TableRequest::neq(const QString& column, const FilterValue& value) {
  query_.neq(column, value);
  return *this;
}
TableRequest& TableRequest::gt(const QString& column, const FilterValue& value) {
  query_.gt(column, value);
  return *this;
}
TableRequest& TableRequest::gte(const QString& column, const FilterValue& value) {
  query_.gte(column, value);
  return *this;
}
TableRequest& TableRequest::lt(const QString& column, const FilterValue& value) {
  query_.lt(column, value);
  return *this;
}
TableRequest& TableRequest::lte(const QString& column, const FilterValue& value) {
  query_.lte(column, value);
  return *this;
}
TableRequest& TableRequest::in(const QString& column, const QStringList& values) {
  query_.in(column, values);
  return *this;
}
TableRequest& TableRequest::isNull(const QString& column) {
  query_.isNull(column);
  return *this;
}
TableRequest& TableRequest::order(const QString& column, bool ascending) {
  query_.order(column, ascending);
  return *this;
}
TableRequest& TableRequest::limit(int rows) {
  query_.limit(rows);
  return *this;
}

Task<QJsonArray> TableRequest::select(const QString& columns) const {
  // Works on a copy, so the builder stays as it was and can be used for another request.
  PostgrestQuery query = query_;
  query.select(columns);
  return sendTableRequest(&client_, "GET", table_, query.encoded(), {}, {});
}

Task<QJsonArray> TableRequest::upsert(const QJsonArray& rows, const QString& onConflict) const {
  PostgrestQuery query = query_;
  query.onConflict(onConflict);
  // "merge-duplicates" makes the server update a conflicting row instead of reporting the
  // conflict, and "return=representation" makes it send the stored rows back, which the result is
  // read from.
  return sendTableRequest(&client_, "POST", table_, query.encoded(), QJsonDocument(rows).toJson(QJsonDocument::Compact),
                          "resolution=merge-duplicates,return=representation");
}

Task<QJsonArray> TableRequest::remove() const {
  // This is thrown by the call itself, before a task exists, so it does not wait for a co_await.
  if (!query_.hasFilters())
    throw AppError(QStringLiteral("Refusing to delete from ") + table_ + QStringLiteral(" without a filter"));
  return sendTableRequest(&client_, "DELETE", table_, query_.encoded(), {}, "return=representation");
}
