#pragma once

#include "catalogue.h"

#include <QStringList>
#include <QUrlQuery>
#include <optional>

enum class FilterOperator { Eq, Neq, Gt, Gte, Lt, Lte, In, Is };

struct Filter {
  QString column;
  FilterOperator op = FilterOperator::Eq;
  bool negated = false;
  QStringList values;  // one value; several for In; for Is one of "null", "true", "false", "unknown"
};

struct OrderTerm {
  QString column;
  bool descending = false;
  std::optional<bool> nullsFirst;
};

// A table request's query string, parsed and checked against the table's columns.
struct TableQuery {
  QStringList select;  // empty: every column
  QList<Filter> filters;
  QList<OrderTerm> order;
  std::optional<qint64> limit;
  std::optional<qint64> offset;
  QStringList onConflict;
  QStringList columns;  // columns=: the body keys an insert takes (others are ignored)
};

// Parses select=, order=, limit=, offset=, on_conflict=, columns= and the column filters
// (eq, neq, gt, gte, lt, lte, in.(...), is.null|true|false|unknown, each optionally after "not.").
// Throws ApiError 400 naming the faulty part; nothing reaches the database before this passes.
TableQuery parseTableQuery(const QUrlQuery& query, const TableInfo& table);
