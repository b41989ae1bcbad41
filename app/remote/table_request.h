#pragma once

#include "async/task.h"
#include "remote/postgrest_query.h"

#include <QJsonArray>
#include <QString>

class BackendClient;

// One request on a backend table, built by BackendClient::from:
//
//   QJsonArray rows = co_await client.from("sales").eq("owner_uid", uid).gte("updated_at", since).select();
//   co_await client.from("roles").upsert(rows, "id");
//   co_await client.from("roles").eq("owner_uid", uid).remove();
//
// The running request copies what it needs, so the builder may go before the task ends.
// Every failure throws BackendException.
class TableRequest {
public:
  TableRequest(BackendClient& client, QString table);

  TableRequest& eq(const QString& column, const FilterValue& value);
  TableRequest& neq(const QString& column, const FilterValue& value);
  TableRequest& gt(const QString& column, const FilterValue& value);
  TableRequest& gte(const QString& column, const FilterValue& value);
  TableRequest& lt(const QString& column, const FilterValue& value);
  TableRequest& lte(const QString& column, const FilterValue& value);
  TableRequest& in(const QString& column, const QStringList& values);
  TableRequest& isNull(const QString& column);
  TableRequest& order(const QString& column, bool ascending = true);
  TableRequest& limit(int rows);

  // The matching rows (JSON objects) of the given columns.
  Task<QJsonArray> select(const QString& columns = QStringLiteral("*")) const;
  // Inserts the rows; a row whose `onConflict` columns (one column or a comma-separated list)
  // match an existing row overwrites the columns it carries. All rows go in one request.
  // Returns the stored rows.
  Task<QJsonArray> upsert(const QJsonArray& rows, const QString& onConflict) const;
  // Deletes the matching rows and returns them. Refused (AppError) without a filter, so a
  // forgotten filter can never empty a table.
  Task<QJsonArray> remove() const;

private:
  BackendClient& client_;
  QString table_;
  PostgrestQuery query_;
};
