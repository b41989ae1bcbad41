#pragma once

#include "catalogue.h"
#include "pg_connection.h"

#include <QByteArray>
#include <QList>

// Answers are written as JSON by the gateway from the rows' plain text: much cheaper than
// having the database build JSON for large pulls, with the same value forms as to_json.
enum class JsonKind {
  Number,     // integers, floating point, numeric: written as they are (non-finite values as text)
  Boolean,    // 't' / 'f'
  Json,       // json, jsonb, and every other type, which the query converts with to_json
  Text,       // written as a JSON string
  Timestamp,  // "2024-03-05 09:07:00+00" -> "2024-03-05T09:07:00+00:00", as to_json writes it
};

struct OutputColumn {
  QString name;
  JsonKind kind = JsonKind::Text;
};

// The selected columns (all when empty) with the form each is written in.
QList<OutputColumn> outputColumns(const TableInfo& table, const QStringList& selected);

// The select-list entry for a column: the column itself, or to_json(column) for JSON kinds.
QByteArray selectExpression(const OutputColumn& column);

QByteArray jsonObject(const PgResult& rows, int row, const QList<OutputColumn>& columns);
QByteArray jsonArray(const PgResult& rows, const QList<OutputColumn>& columns);
