#pragma once

#include "catalogue.h"
#include "pg_connection.h"

#include <QByteArray>
#include <QList>
#include <string>
#include <vector>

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

// Writes rows as they arrive into an answer body of parts of about a megabyte each: a large
// answer grows without being moved, and goes out part by part without one more copy.
// As an array every row is written; as a single object only the first one, the others are
// counted (the caller refuses anything but exactly one).
class JsonRowsWriter {
public:
  enum class Shape { Array, SingleObject };
  JsonRowsWriter(const QList<OutputColumn>& columns, Shape shape);

  void add(const PgResult& rows, int row);
  qint64 rowCount() const { return rowCount_; }
  // The whole body; the writer is spent afterwards.
  QList<QByteArray> finish();

private:
  // A place for at least `bytes` more bytes in the current part.
  char* room(qsizetype bytes);
  void putByte(char c);
  void sealPart();

  QList<OutputColumn> columns_;
  QList<std::string> keys_;      // `{"name":` or `,"name":` per column
  std::vector<PgValue> values_;  // the row being written
  Shape shape_;
  qint64 rowCount_ = 0;
  QList<QByteArray> parts_;
  QByteArray part_;
  char* at_ = nullptr;
  char* end_ = nullptr;
};
