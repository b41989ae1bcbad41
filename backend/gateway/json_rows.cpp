#include "json_rows.h"

#include <cstring>

namespace {

constexpr qsizetype kPartBytes = 1024 * 1024;

JsonKind kindOf(const QString& type) {
  static const QStringList numbers = {"smallint", "integer", "bigint", "real", "double precision", "numeric"};
  if (numbers.contains(type) || type.startsWith("numeric(")) return JsonKind::Number;
  if (type == "boolean") return JsonKind::Boolean;
  if (type.startsWith("timestamp")) return JsonKind::Timestamp;
  if (type == "text" || type == "uuid" || type == "date" || type.startsWith("character")) return JsonKind::Text;
  return JsonKind::Json;
}

bool needsEscape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

// The length of the leading run of bytes that JSON takes as they are, eight bytes at a time
// while none of them needs escaping (a byte below 0x20, a quote or a backslash).
qsizetype plainRun(const char* data, qsizetype length) {
  constexpr quint64 ones = 0x0101010101010101ULL;
  constexpr quint64 highs = 0x8080808080808080ULL;
  qsizetype i = 0;
  for (; i + 8 <= length; i += 8) {
    quint64 word;
    std::memcpy(&word, data + i, sizeof word);
    const quint64 quotes = word ^ (ones * '"');
    const quint64 backslashes = word ^ (ones * '\\');
    // (x - n) & ~x has a high bit set when a byte of x is below n, here 0x20, or zero for the
    // compared forms; exact for whether any byte is.
    const quint64 special =
        ((word - ones * 0x20) & ~word) | ((quotes - ones) & ~quotes) | ((backslashes - ones) & ~backslashes);
    if (special & highs) break;
  }
  while (i < length && !needsEscape(static_cast<unsigned char>(data[i]))) ++i;
  return i;
}

// The writers below put a value at `out` and answer the end of what they wrote; the caller has
// made room for the longest form (every byte escaped as \u00XX, plus quotes).
constexpr qsizetype kMostBytesPerByte = 6;
constexpr qsizetype kMostExtraBytes = 8;

char* put(char* out, const char* data, qsizetype length) {
  std::memcpy(out, data, size_t(length));
  return out + length;
}

char* putString(char* out, const char* data, qsizetype length) {
  static const char hex[] = "0123456789abcdef";
  *out++ = '"';
  qsizetype at = 0;
  while (true) {
    const qsizetype run = plainRun(data + at, length - at);
    out = put(out, data + at, run);
    at += run;
    if (at == length) break;
    const unsigned char c = static_cast<unsigned char>(data[at++]);
    switch (c) {
      case '"':
        out = put(out, "\\\"", 2);
        break;
      case '\\':
        out = put(out, "\\\\", 2);
        break;
      case '\n':
        out = put(out, "\\n", 2);
        break;
      case '\r':
        out = put(out, "\\r", 2);
        break;
      case '\t':
        out = put(out, "\\t", 2);
        break;
      default: {
        const char escaped[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xf]};
        out = put(out, escaped, sizeof escaped);
      }
    }
  }
  *out++ = '"';
  return out;
}

// ISO output of PostgreSQL ("2024-03-05 09:07:00.123+00") in the form to_json gives.
char* putTimestamp(char* out, const char* data, qsizetype length) {
  *out++ = '"';
  char* start = out;
  out = put(out, data, length);
  if (length > 10 && data[10] == ' ') start[10] = 'T';
  // A zone of hours only ("+00") gets its minutes; the date's own hyphens sit before index 10.
  if (length > 13 && (data[length - 3] == '+' || data[length - 3] == '-')) out = put(out, ":00", 3);
  *out++ = '"';
  return out;
}

char* putValue(char* out, const PgValue& value, JsonKind kind) {
  if (value.isNull) return put(out, "null", 4);
  const char* data = value.data;
  const qsizetype length = value.length;
  switch (kind) {
    case JsonKind::Boolean:
      return data[0] == 't' ? put(out, "true", 4) : put(out, "false", 5);
    case JsonKind::Json:
      return put(out, data, length);
    case JsonKind::Timestamp:
      return putTimestamp(out, data, length);
    case JsonKind::Text:
      return putString(out, data, length);
    case JsonKind::Number: {
      const char last = data[length - 1];
      if (last >= '0' && last <= '9') return put(out, data, length);
      return putString(out, data, length);  // NaN, Infinity
    }
  }
  return out;
}

std::string keyPrefix(const OutputColumn& column, bool first) {
  const QByteArray name = column.name.toUtf8();
  std::string key(size_t(name.size()) * kMostBytesPerByte + kMostExtraBytes, '\0');
  key[0] = first ? '{' : ',';
  char* end = putString(key.data() + 1, name.constData(), name.size());
  *end++ = ':';
  key.resize(size_t(end - key.data()));
  return key;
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

JsonRowsWriter::JsonRowsWriter(const QList<OutputColumn>& columns, Shape shape)
    : columns_(columns), values_(size_t(columns.size())), shape_(shape) {
  for (qsizetype c = 0; c < columns_.size(); ++c) keys_.append(keyPrefix(columns_[c], c == 0));
  if (shape_ == Shape::Array) putByte('[');
}

void JsonRowsWriter::add(const PgResult& rows, int row) {
  ++rowCount_;
  if (shape_ == Shape::SingleObject && rowCount_ > 1) return;
  qsizetype most = 2;  // the separating comma and the closing brace
  for (qsizetype c = 0; c < columns_.size(); ++c) {
    values_[c] = rows.valueAt(row, int(c));
    most += qsizetype(keys_[c].size()) + values_[c].length * kMostBytesPerByte + kMostExtraBytes;
  }
  char* out = room(most);
  if (rowCount_ > 1) *out++ = ',';
  if (columns_.isEmpty()) *out++ = '{';
  for (qsizetype c = 0; c < columns_.size(); ++c) {
    out = put(out, keys_[c].data(), qsizetype(keys_[c].size()));
    out = putValue(out, values_[c], columns_[c].kind);
  }
  *out++ = '}';
  at_ = out;
}

QList<QByteArray> JsonRowsWriter::finish() {
  if (shape_ == Shape::Array) putByte(']');
  sealPart();
  return std::move(parts_);
}

char* JsonRowsWriter::room(qsizetype bytes) {
  if (end_ - at_ >= bytes) return at_;
  sealPart();
  part_ = QByteArray(std::max(bytes, kPartBytes), Qt::Uninitialized);
  at_ = part_.data();
  end_ = at_ + part_.size();
  return at_;
}

void JsonRowsWriter::putByte(char c) {
  *room(1) = c;
  ++at_;
}

void JsonRowsWriter::sealPart() {
  if (part_.isNull()) return;
  part_.truncate(at_ - part_.constData());
  if (!part_.isEmpty()) parts_.append(std::move(part_));
  part_ = QByteArray();
  at_ = end_ = nullptr;
}
