/*
 * Turns dates and optional values into JSON and reads the keys of a row back with strict type
 * checks. The readers are layered: present() folds missing and null into one case, the optional
 * readers check the JSON type, and the required, fallback and counter readers build on those. A
 * type check therefore sits in one place for each form, and a fallback replaces an absent value
 * but never hides one of the wrong type. Failures go through fail(), which puts the row's name and
 * the key into the message.
 */
#include "sync/row_values.h"

#include <cmath>

DateTime businessDefaultInstant() { return DateTime::local(2020, 1, 1); }

QJsonValue instantValue(const DateTime& value) { return value.toUtcIso8601String(); }

QJsonValue optionalInstantValue(const std::optional<DateTime>& value) {
  // Null, not undefined: QJsonObject::insert removes a key that is given an undefined value, so
  // null is what keeps the column in the row.
  return value ? instantValue(*value) : QJsonValue(QJsonValue::Null);
}

QJsonValue optionalTextValue(const std::optional<QString>& value) {
  return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

std::optional<QJsonValue> RowReader::present(const QString& key) const {
  // value() returns undefined for a missing key, which is a different state from a stored null;
  // both are tested below.
  const QJsonValue value = row_.value(key);
  if (value.isUndefined() || value.isNull()) return std::nullopt;
  return value;
}

// A naming key that is missing or not text is left out instead of failing, so a damaged row can
// still be named: "customer_id" holding 7 gives just "customers row".
RowReader::RowReader(const QJsonObject& row, const QString& rowName, const QString& keyColumn)
    : row_(row), where_(rowName + QStringLiteral(" row")) {
  const QJsonValue key = row.value(keyColumn);
  if (key.isString())
    where_ += QStringLiteral(" (") + keyColumn + QStringLiteral(" \"") + key.toString() + QStringLiteral("\")");
}

RowReader RowReader::element(const QJsonObject& elementRow, const QString& listKey, int index) const {
  // The trailing 0 selects the private constructor, which takes the name as it is. The public one
  // would append " row" again. Names nest this way: `sales row (sale_id "S-1") lines[2]
  // stock_batch_allocations[0]`.
  return RowReader(elementRow,
                   where_ + QLatin1Char(' ') + listKey + QLatin1Char('[') + QString::number(index) + QLatin1Char(']'),
                   0);
}

// Never returns, which is what lets the required readers dereference their optional straight after
// calling it.
void RowReader::fail(const QString& key, const QString& problem) const {
  throw RowDecodeError(where_ + QStringLiteral(": \"") + key + QStringLiteral("\" ") + problem);
}

QString RowReader::requiredText(const QString& key) const {
  const std::optional<QString> text = optionalText(key);
  if (!text) fail(key, QStringLiteral("is required"));
  return *text;
}

std::optional<QString> RowReader::optionalText(const QString& key) const {
  const std::optional<QJsonValue> value = present(key);
  if (!value) return std::nullopt;
  // An empty string counts as text that is present, so it also satisfies requiredText.
  if (!value->isString()) fail(key, QStringLiteral("must be text"));
  return value->toString();
}

QString RowReader::textOr(const QString& key, const QString& fallback) const {
  return optionalText(key).value_or(fallback);
}

double RowReader::requiredNumber(const QString& key) const {
  const std::optional<double> number = optionalNumber(key);
  if (!number) fail(key, QStringLiteral("is required"));
  return *number;
}

double RowReader::numberOr(const QString& key, double fallback) const { return optionalNumber(key).value_or(fallback); }

std::optional<double> RowReader::optionalNumber(const QString& key) const {
  const std::optional<QJsonValue> value = present(key);
  if (!value) return std::nullopt;
  if (!value->isDouble()) fail(key, QStringLiteral("must be a number"));
  return value->toDouble();
}

// The cast to int loses nothing, because optionalCounter has already rejected magnitudes above
// 2147483647.
int RowReader::counter(const QString& key) const { return int(counterOr(key, 0)); }

std::int64_t RowReader::counterOr(const QString& key, std::int64_t fallback) const {
  return optionalCounter(key).value_or(fallback);
}

std::optional<std::int64_t> RowReader::optionalCounter(const QString& key) const {
  const std::optional<double> number = optionalNumber(key);
  if (!number) return std::nullopt;
  // The range is checked before truncation and before the integer cast, which would be undefined
  // for a double too large to fit. 2147483647 passes, 2147483648 fails, 3.9 gives 3 and -3.9 gives
  // -3.
  if (!std::isfinite(*number) || std::abs(*number) > 2147483647.0) fail(key, QStringLiteral("is out of range"));
  return std::int64_t(std::trunc(*number));
}

std::int64_t RowReader::requiredCounter(const QString& key) const {
  const std::optional<std::int64_t> counter = optionalCounter(key);
  if (!counter) fail(key, QStringLiteral("is required"));
  return *counter;
}

bool RowReader::flag(const QString& key, bool fallback) const { return optionalFlag(key).value_or(fallback); }

std::optional<bool> RowReader::optionalFlag(const QString& key) const {
  const std::optional<QJsonValue> value = present(key);
  if (!value) return std::nullopt;
  if (!value->isBool()) fail(key, QStringLiteral("must be a flag"));
  return value->toBool();
}

// The fallback covers absent text and text that does not parse; a number or flag under the key
// still throws, from optionalText.
DateTime RowReader::instant(const QString& key, const DateTime& fallback) const {
  const std::optional<QString> text = optionalText(key);
  if (!text) return fallback;
  return DateTime::tryParse(*text).value_or(fallback);
}

std::optional<DateTime> RowReader::optionalInstant(const QString& key,
                                                   const std::optional<DateTime>& unparseableFallback) const {
  const std::optional<QString> text = optionalText(key);
  if (!text) return std::nullopt;
  // Absent and unparseable stay separate outcomes, so a caller can tell "no time" from "a time
  // that could not be read" by naming a fallback.
  if (const std::optional<DateTime> parsed = DateTime::tryParse(*text)) return parsed;
  return unparseableFallback;
}

DateTime RowReader::requiredInstant(const QString& key, const DateTime& unparseableFallback) const {
  const QString text = requiredText(key);
  return DateTime::tryParse(text).value_or(unparseableFallback);
}

// The result is a position, so the order of `names` carries meaning: with "create", "update", the
// text "update" gives 1 and "Update" fails.
int RowReader::oneOf(const QString& key, const QStringList& names, int fallback) const {
  const std::optional<QString> name = optionalText(key);
  if (!name) return fallback;
  const int index = names.indexOf(*name);
  if (index < 0) fail(key, QStringLiteral("must be one of ") + names.join(QStringLiteral(", ")));
  return index;
}

QStringList RowReader::textList(const QString& key) const {
  const std::optional<QJsonValue> value = present(key);
  if (!value) return {};
  if (!value->isArray()) fail(key, QStringLiteral("must be a list"));
  QStringList texts;
  for (const QJsonValue& element : value->toArray()) {
    if (!element.isString()) fail(key, QStringLiteral("must hold only texts"));
    texts.append(element.toString());
  }
  return texts;
}

QJsonArray RowReader::objectList(const QString& key) const {
  const std::optional<QJsonValue> value = present(key);
  if (!value) return {};
  if (!value->isArray()) fail(key, QStringLiteral("must be a list"));
  const QJsonArray list = value->toArray();
  // Checked up front because toObject() on another type returns an empty object, and decodeList
  // would then read such an element as a row with no keys.
  for (const QJsonValue& element : list)
    if (!element.isObject()) fail(key, QStringLiteral("must hold only objects"));
  return list;
}
