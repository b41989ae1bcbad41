#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <initializer_list>

// A set of permission keys that remembers the order in which keys were first added. The
// permission rules and the published permission state speak of sets in that order (a module's
// keys, the derived access keys in module order), so lookups are by hash and iteration is by
// insertion.
class PermissionSet {
public:
  PermissionSet() = default;
  PermissionSet(std::initializer_list<QString> keys);
  explicit PermissionSet(const QList<QString>& keys);

  bool contains(const QString& key) const { return members_.contains(key); }
  // Adds the key at the end unless it is held already; answers whether it was added.
  bool insert(const QString& key);
  void insertAll(const PermissionSet& keys);
  void remove(const QString& key);
  void removeAll(const PermissionSet& keys);

  qsizetype size() const { return order_.size(); }
  bool isEmpty() const { return order_.isEmpty(); }
  // The keys in insertion order.
  const QList<QString>& keys() const { return order_; }
  QList<QString>::const_iterator begin() const { return order_.cbegin(); }
  QList<QString>::const_iterator end() const { return order_.cend(); }

  // The same members, in any order.
  bool sameMembers(const PermissionSet& other) const { return members_ == other.members_; }
  // Equal members in equal order.
  bool operator==(const PermissionSet& other) const { return order_ == other.order_; }

private:
  QList<QString> order_;
  QSet<QString> members_;
};
