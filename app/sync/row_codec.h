#pragma once

// The one backend row codec: a record's declaration (records/record_schema.h) drives its JSON
// row, in the value forms of sync/row_values.h.
//
//   QJsonObject row = encodeRow(sale);            // every column the declaration sends
//   Sale sale = decodeRow<Sale>(row);             // strict: RowDecodeError names row and column
//
// An embedded record (a sale line) encodes and decodes alone the same way; its errors name it
// "embedded row".

#include "records/record_schema.h"
#include "records/row_form.h"
#include "sync/row_values.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

// Writes a JSON row.
class JsonRowSink final : public RowSink {
public:
  void text(const QString& column, const QString& value) override;
  void optionalText(const QString& column, const std::optional<QString>& value) override;
  void number(const QString& column, double value) override;
  void optionalNumber(const QString& column, const std::optional<double>& value) override;
  void integer(const QString& column, std::int64_t value) override;
  void optionalInteger(const QString& column, const std::optional<std::int64_t>& value) override;
  void flag(const QString& column, bool value) override;
  void instant(const QString& column, const DateTime& value) override;
  void optionalInstant(const QString& column, const std::optional<DateTime>& value) override;
  void texts(const QString& column, const QStringList& value) override;
  void list(const QString& column, qsizetype count, const std::function<void(qsizetype, RowSink&)>& element) override;

  const QJsonObject& row() const { return row_; }

private:
  QJsonObject row_;
};

// Reads a JSON row through a strict RowReader.
class JsonRowSource final : public RowSource {
public:
  explicit JsonRowSource(const RowReader& reader) : reader_(reader) {}
  std::optional<QString> text(const QString& column) const override;
  std::optional<double> number(const QString& column) const override;
  std::optional<std::int64_t> integer(const QString& column) const override;
  std::optional<bool> flag(const QString& column) const override;
  QStringList texts(const QString& column) const override;
  void list(const QString& column, const std::function<void(const RowSource&)>& element) const override;
  [[noreturn]] void fail(const QString& column, const QString& problem) const override;

private:
  const RowReader& reader_;
};

// How decode errors name a row of the schema: its table (or "embedded") and its naming column.
template <class R>
RowReader rowReaderFor(const RecordSchema<R>& schema, const QJsonObject& row) {
  const char* table = schema.backendTable().table;
  return RowReader(row, QString::fromUtf8(table ? table : "embedded"), schema.rowNamingColumn());
}

template <class R>
QJsonObject encodeRow(const R& record) {
  JsonRowSink sink;
  R::schema().writeRow(sink, record);
  return sink.row();
}

template <class R>
R decodeRow(const QJsonObject& row) {
  const RecordSchema<R>& schema = R::schema();
  const RowReader reader = rowReaderFor(schema, row);
  R record{};
  schema.readRow(record, JsonRowSource(reader), schema.backendTable().dates);
  return record;
}

// Decodes every element of a list of rows, in order; one element that is not an object or cannot
// be decoded fails the whole list.
template <class R>
QList<R> decodeRows(const QJsonArray& rows) {
  QList<R> records;
  records.reserve(rows.size());
  for (const QJsonValue& element : rows) {
    if (!element.isObject()) {
      throw RowDecodeError(QString::fromUtf8(R::schema().backendTable().table) +
                           QStringLiteral(": the answer holds a row that is not an object"));
    }
    records.append(decodeRow<R>(element.toObject()));
  }
  return records;
}
