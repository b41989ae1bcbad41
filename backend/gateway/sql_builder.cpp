/*
 * Writes the table endpoints' statements as text, without running them. Small helpers each write
 * one clause, and filter values pass through ParamList, so the $n in the text match the order of
 * the parameters returned with it. Deletes and inserts that must answer rows are wrapped in a WITH
 * query, which lets them use the same select list as a plain SELECT.
 */
#include "sql_builder.h"

namespace {

QByteArray qualified(const TableInfo& table) { return "\"public\"." + quoteIdentifier(table.name); }

QByteArray columnList(const QStringList& columns, const QByteArray& prefix = {}) {
  QByteArray out;
  for (const QString& c : columns) {
    if (!out.isEmpty()) out += ", ";
    out += prefix + quoteIdentifier(c);
  }
  return out;
}

QByteArray selectList(const QList<OutputColumn>& columns) {
  QByteArray out;
  for (const OutputColumn& c : columns) out += (out.isEmpty() ? "" : ", ") + selectExpression(c);
  return out;
}

class ParamList {
public:
  // Stores the value and returns its placeholder; the size after the push gives the number, so the
  // first value is $1.
  QByteArray add(const QString& value) {
    params.push_back(value.toUtf8());
    return '$' + QByteArray::number(qsizetype(params.size()));
  }
  PgParams params;
};

QByteArray comparison(FilterOperator op) {
  switch (op) {
    case FilterOperator::Eq:
      return " = ";
    case FilterOperator::Neq:
      return " <> ";
    case FilterOperator::Gt:
      return " > ";
    case FilterOperator::Gte:
      return " >= ";
    case FilterOperator::Lt:
      return " < ";
    case FilterOperator::Lte:
      return " <= ";
    // condition() writes these two itself before it would call this function, so their empty
    // answer is not used.
    case FilterOperator::In:
    case FilterOperator::Is:
      break;
  }
  return {};
}

QByteArray condition(const Filter& f, ParamList& params) {
  const QByteArray column = quoteIdentifier(f.column);
  QByteArray sql;
  if (f.op == FilterOperator::Is) {
    // The keyword comes from a fixed list checked by the parser.
    sql = column + " IS " + f.values.first().toUpper().toUtf8();
  } else if (f.op == FilterOperator::In) {
    // PostgreSQL does not accept IN (), so an empty list becomes false: it matches no row, and
    // every row when negated.
    if (f.values.isEmpty()) {
      sql = "false";
    } else {
      QByteArray list;
      for (const QString& v : f.values) list += (list.isEmpty() ? "" : ", ") + params.add(v);
      sql = column + " IN (" + list + ")";
    }
  } else {
    sql = column + comparison(f.op) + params.add(f.values.first());
  }
  // The brackets make NOT cover the whole condition. A null column still does not match NOT (c =
  // $1), because NOT of null is null.
  return f.negated ? "NOT (" + sql + ")" : sql;
}

QByteArray whereClause(const QList<Filter>& filters, ParamList& params) {
  QByteArray sql;
  // The first filter opens the clause and the others must hold as well; no filters give empty
  // text, and so the whole table.
  for (const Filter& f : filters) sql += (sql.isEmpty() ? " WHERE " : " AND ") + condition(f, params);
  return sql;
}

QByteArray orderClause(const QList<OrderTerm>& order) {
  QByteArray sql;
  for (const OrderTerm& t : order) {
    sql += sql.isEmpty() ? " ORDER BY " : ", ";
    sql += quoteIdentifier(t.column) + (t.descending ? " DESC" : " ASC");
    // When unset, PostgreSQL's own order applies: nulls last for ASC, first for DESC.
    if (t.nullsFirst) sql += *t.nullsFirst ? " NULLS FIRST" : " NULLS LAST";
  }
  return sql;
}

}  // namespace

SqlStatement buildSelect(const TableInfo& table, const TableQuery& query) {
  ParamList params;
  const QList<OutputColumn> columns = outputColumns(table, query.select);
  QByteArray sql = "SELECT " + selectList(columns) + " FROM " + qualified(table);
  sql += whereClause(query.filters, params) + orderClause(query.order);
  // Written as digits from a parsed number, not from the caller's text; a given 0 still writes
  // LIMIT 0.
  if (query.limit) sql += " LIMIT " + QByteArray::number(*query.limit);
  if (query.offset) sql += " OFFSET " + QByteArray::number(*query.offset);
  return {sql, params.params, columns};
}

SqlStatement buildDelete(const TableInfo& table, const TableQuery& query, bool returnRows) {
  ParamList params;
  QByteArray sql = "DELETE FROM " + qualified(table) + whereClause(query.filters, params);
  if (!returnRows) return {sql, params.params, {}};
  const QList<OutputColumn> columns = outputColumns(table, query.select);
  // RETURNING * hands the deleted rows to _d whole, so the select list can name any column of the
  // table.
  return {"WITH _d AS (" + sql + " RETURNING *) SELECT " + selectList(columns) + " FROM _d", params.params, columns};
}

SqlStatement buildUpsert(const TableInfo& table, const UpsertRequest& request) {
  const QByteArray columns = columnList(request.columns);
  // jsonb_populate_recordset reads each row as the table's row type, which converts every value to
  // its column's type. Only the listed columns are taken: other keys are dropped, and columns not
  // listed get their defaults.
  QByteArray sql = "INSERT INTO " + qualified(table) + " AS _t (" + columns + ") SELECT " + columns +
                   " FROM jsonb_populate_recordset(NULL::" + qualified(table) + ", $1::jsonb)";
  if (request.resolution != ConflictResolution::None) {
    sql += " ON CONFLICT";
    if (!request.conflictTarget.isEmpty()) sql += " (" + columnList(request.conflictTarget) + ")";
    if (request.resolution == ConflictResolution::IgnoreDuplicates || request.columns.isEmpty()) {
      sql += " DO NOTHING";
    } else {
      QByteArray set;
      // EXCLUDED is the row that was to be inserted. Only the listed columns are set, so the
      // existing row keeps its other values.
      for (const QString& c : request.columns)
        set += (set.isEmpty() ? "" : ", ") + quoteIdentifier(c) + " = EXCLUDED." + quoteIdentifier(c);
      sql += " DO UPDATE SET " + set;
    }
  }
  if (!request.returnRows) return {sql, {request.rowsJson}, {}};
  const QList<OutputColumn> answer = outputColumns(table, request.returnColumns);
  // _i holds only rows that were inserted or updated; those skipped by DO NOTHING are missing from
  // the answer.
  return {"WITH _i AS (" + sql + " RETURNING *) SELECT " + selectList(answer) + " FROM _i", {request.rowsJson}, answer};
}
