#pragma once

#include "catalogue.h"
#include "json_rows.h"
#include "pg_connection.h"
#include "table_query.h"

// SQL for the table endpoints. Identifiers come only from the catalogue (quoted), every value
// is a bound parameter.
struct SqlStatement {
  QByteArray sql;
  PgParams params;
  QList<OutputColumn> columns;  // the answer's columns, for statements that answer rows
};

enum class ConflictResolution { None, MergeDuplicates, IgnoreDuplicates };

struct UpsertRequest {
  QStringList columns;  // the union of the rows' keys, checked against the table
  QByteArray rowsJson;  // a JSON array of row objects
  QStringList conflictTarget;
  ConflictResolution resolution = ConflictResolution::None;
  bool returnRows = false;
  QStringList returnColumns;  // empty: every column
};

SqlStatement buildSelect(const TableInfo& table, const TableQuery& query);
SqlStatement buildDelete(const TableInfo& table, const TableQuery& query, bool returnRows);
SqlStatement buildUpsert(const TableInfo& table, const UpsertRequest& request);
