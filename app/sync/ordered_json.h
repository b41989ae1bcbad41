#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>
#include <utility>

// A JSON object that keeps its keys in the order they were inserted (QJsonObject sorts them):
// a command's stored payload lists the operation's keys first, then the engine's.
class OrderedJsonObject {
public:
  // Appends the key, or replaces its value where it stands.
  void insert(const QString& key, const QJsonValue& value);
  void insert(const QString& key, const OrderedJsonObject& value);

  QStringList keys() const;
  bool isEmpty() const { return entries_.isEmpty(); }
  // Compact JSON text, keys in order.
  QString toJson() const;

private:
  void insertEncoded(const QString& key, QString encoded);

  QList<std::pair<QString, QString>> entries_;  // key, value as JSON text
};
