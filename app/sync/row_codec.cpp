/*
 * Adapts JSON rows to the column-wise RowSink and RowSource calls. The sink collects one value per
 * column into a JSON object, and the source answers each column through a RowReader. Embedded
 * lists recurse: every element gets a sink or source of its own.
 */
#include "sync/row_codec.h"

#include <QJsonArray>

void JsonRowSink::text(const QString& column, const QString& value) { row_.insert(column, value); }

void JsonRowSink::optionalText(const QString& column, const std::optional<QString>& value) {
  row_.insert(column, optionalTextValue(value));
}

void JsonRowSink::number(const QString& column, double value) { row_.insert(column, value); }

void JsonRowSink::optionalNumber(const QString& column, const std::optional<double>& value) {
  // An absent value is written as an explicit null, so the column stays in the row and differs
  // from a stored 0.
  row_.insert(column, value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null));
}

// The cast to qint64 picks QJsonValue's integer constructor, also on platforms where std::int64_t
// is another type of the same size.
void JsonRowSink::integer(const QString& column, std::int64_t value) { row_.insert(column, qint64(value)); }

void JsonRowSink::optionalInteger(const QString& column, const std::optional<std::int64_t>& value) {
  row_.insert(column, value ? QJsonValue(qint64(*value)) : QJsonValue(QJsonValue::Null));
}

void JsonRowSink::flag(const QString& column, bool value) { row_.insert(column, value); }

void JsonRowSink::instant(const QString& column, const DateTime& value) { row_.insert(column, instantValue(value)); }

void JsonRowSink::optionalInstant(const QString& column, const std::optional<DateTime>& value) {
  row_.insert(column, optionalInstantValue(value));
}

void JsonRowSink::texts(const QString& column, const QStringList& value) {
  row_.insert(column, QJsonArray::fromStringList(value));
}

void JsonRowSink::list(const QString& column, qsizetype count,
                       const std::function<void(qsizetype, RowSink&)>& element) {
  QJsonArray array;
  for (qsizetype i = 0; i < count; ++i) {
    // A fresh sink per element keeps columns from leaking into the next one. A count of 2 calls
    // `element` with 0 and 1 and gives two objects; a count of 0 gives an empty array, not null.
    JsonRowSink sink;
    element(i, sink);
    array.append(sink.row());
  }
  row_.insert(column, array);
}

// No fallback is chosen at this level: an empty optional goes to the caller, who decides what a
// missing column means.
std::optional<QString> JsonRowSource::text(const QString& column) const { return reader_.optionalText(column); }

std::optional<double> JsonRowSource::number(const QString& column) const { return reader_.optionalNumber(column); }

std::optional<std::int64_t> JsonRowSource::integer(const QString& column) const {
  return reader_.optionalCounter(column);
}

std::optional<bool> JsonRowSource::flag(const QString& column) const { return reader_.optionalFlag(column); }

QStringList JsonRowSource::texts(const QString& column) const { return reader_.textList(column); }

void JsonRowSource::list(const QString& column, const std::function<void(const RowSource&)>& element) const {
  const QJsonArray array = reader_.objectList(column);
  for (int i = 0; i < array.size(); ++i) {
    const QJsonObject object = array[i].toObject();
    // Derived from the parent's reader with column and index, which ties the element to its place
    // in the row.
    const RowReader elementReader = reader_.element(object, column, i);
    // The source is a temporary, so `element` must not keep a reference to it after returning.
    element(JsonRowSource(elementReader));
  }
}

void JsonRowSource::fail(const QString& column, const QString& problem) const { reader_.fail(column, problem); }
