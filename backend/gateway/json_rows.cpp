#include "json_rows.h"

#include <string>

namespace {

JsonKind kindOf(const QString& type) {
  static const QStringList numbers = {"smallint", "integer", "bigint", "real", "double precision", "numeric"};
  if (numbers.contains(type) || type.startsWith("numeric(")) return JsonKind::Number;
  if (type == "boolean") return JsonKind::Boolean;
  if (type.startsWith("timestamp")) return JsonKind::Timestamp;
  if (type == "text" || type == "uuid" || type == "date" || type.startsWith("character")) return JsonKind::Text;
  return JsonKind::Json;
}

bool needsEscape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

void appendString(std::string& out, const char* data, int length) {
  static const char hex[] = "0123456789abcdef";
  out += '"';
  int runStart = 0;
  for (int i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(data[i]);
    if (!needsEscape(c)) continue;
    out.append(data + runStart, i - runStart);
    runStart = i + 1;
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default: {
        const char escaped[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xf]};
        out.append(escaped, sizeof escaped);
      }
    }
  }
  out.append(data + runStart, length - runStart);
  out += '"';
}

// ISO output of PostgreSQL ("2024-03-05 09:07:00.123+00") in the form to_json gives.
void appendTimestamp(std::string& out, const char* data, int length) {
  out += '"';
  const size_t start = out.size();
  out.append(data, length);
  if (length > 10 && data[10] == ' ') out[start + 10] = 'T';
  // A zone of hours only ("+00") gets its minutes; the date's own hyphens sit before index 10.
  if (length > 13 && (data[length - 3] == '+' || data[length - 3] == '-')) out += ":00";
  out += '"';
}

void appendValue(std::string& out, const PgResult& rows, int row, int column, JsonKind kind) {
  if (rows.isNull(row, column)) {
    out += "null";
    return;
  }
  const char* data = rows.data(row, column);
  const int length = rows.length(row, column);
  switch (kind) {
    case JsonKind::Boolean:
      out += data[0] == 't' ? "true" : "false";
      return;
    case JsonKind::Json:
      out.append(data, length);
      return;
    case JsonKind::Timestamp:
      appendTimestamp(out, data, length);
      return;
    case JsonKind::Text:
      appendString(out, data, length);
      return;
    case JsonKind::Number: {
      const char last = data[length - 1];
      if (last >= '0' && last <= '9') out.append(data, length);
      else appendString(out, data, length);  // NaN, Infinity
      return;
    }
  }
}

}  // namespace

QList<OutputColumn> outputColumns(const TableInfo& table, const QStringList& selected) {
  QList<OutputColumn> out;
  if (selected.isEmpty()) {
    for (const ColumnInfo& c : table.columns) out.append({c.name, kindOf(c.type)});
  } else {
    for (const QString& name : selected) out.append({name, kindOf(table.column(name)->type)});
  }
  return out;
}

QByteArray selectExpression(const OutputColumn& column) {
  const QByteArray quoted = quoteIdentifier(column.name);
  if (column.kind == JsonKind::Json) return "to_json(" + quoted + ")::text AS " + quoted;
  return quoted;
}

namespace {

// Built in a std::string: appending to it is markedly cheaper than to a QByteArray.
QList<std::string> keyPrefixes(const QList<OutputColumn>& columns) {
  QList<std::string> keys;
  for (int c = 0; c < columns.size(); ++c) {
    std::string key = c ? "," : "{";
    const QByteArray name = columns[c].name.toUtf8();
    appendString(key, name.constData(), int(name.size()));
    keys.append(key + ':');
  }
  return keys;
}

void appendObject(std::string& out, const PgResult& rows, int row, const QList<OutputColumn>& columns,
                  const QList<std::string>& keys) {
  if (columns.isEmpty()) out += '{';
  for (int c = 0; c < columns.size(); ++c) {
    out += keys[c];
    appendValue(out, rows, row, c, columns[c].kind);
  }
  out += '}';
}

}  // namespace

QByteArray jsonObject(const PgResult& rows, int row, const QList<OutputColumn>& columns) {
  std::string out;
  appendObject(out, rows, row, columns, keyPrefixes(columns));
  return QByteArray::fromStdString(out);
}

QByteArray jsonArray(const PgResult& rows, const QList<OutputColumn>& columns) {
  const QList<std::string> keys = keyPrefixes(columns);
  qsizetype estimate = 2;
  for (int r = 0; r < rows.rowCount(); ++r)
    for (int c = 0; c < columns.size(); ++c) estimate += rows.length(r, c) + qsizetype(keys[c].size()) + 4;
  std::string out;
  out.reserve(estimate);
  out += '[';
  for (int r = 0; r < rows.rowCount(); ++r) {
    if (r) out += ',';
    appendObject(out, rows, r, columns, keys);
  }
  out += ']';
  return QByteArray::fromStdString(out);
}
