/*
 * Builds JSON object text piece by piece: each value becomes text when it is inserted, and toJson
 * only joins the stored pieces. A nested object is therefore a snapshot, unaffected by later
 * inserts into it.
 */
#include "sync/ordered_json.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// The compact JSON text of one value (through a one-element array, which QJsonDocument encodes).
QString encoded(const QJsonValue& value) {
  const QByteArray list = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
  // Cuts off the array's two brackets: ["a"] leaves "a", quotes and escapes included.
  return QString::fromUtf8(list.mid(1, list.size() - 2));
}

}  // namespace

void OrderedJsonObject::insert(const QString& key, const QJsonValue& value) { insertEncoded(key, encoded(value)); }

void OrderedJsonObject::insert(const QString& key, const OrderedJsonObject& value) {
  insertEncoded(key, value.toJson());
}

void OrderedJsonObject::insertEncoded(const QString& key, QString text) {
  for (auto& entry : entries_) {
    if (entry.first == key) {
      entry.second = std::move(text);
      return;
    }
  }
  entries_.append({key, std::move(text)});
}

QStringList OrderedJsonObject::keys() const {
  QStringList names;
  for (const auto& entry : entries_) names << entry.first;
  return names;
}

QString OrderedJsonObject::toJson() const {
  QString text = QStringLiteral("{");
  for (qsizetype i = 0; i < entries_.size(); ++i) {
    if (i > 0) text += QLatin1Char(',');
    // The key is encoded like a value, so quotes or backslashes in it come out escaped.
    text += encoded(QJsonValue(entries_[i].first)) + QLatin1Char(':') + entries_[i].second;
  }
  return text + QLatin1Char('}');
}
