/*
 * Keeps a hash set and a list in step, each key in both or in neither, so lookups are fast and
 * iteration follows first insertion.
 */
#include "access/permission_set.h"

PermissionSet::PermissionSet(std::initializer_list<QString> keys) {
  for (const QString& key : keys) insert(key);
}

PermissionSet::PermissionSet(const QList<QString>& keys) {
  for (const QString& key : keys) insert(key);
}

bool PermissionSet::insert(const QString& key) {
  if (members_.contains(key)) return false;
  members_.insert(key);
  order_.append(key);
  return true;
}

void PermissionSet::insertAll(const PermissionSet& keys) {
  for (const QString& key : keys) insert(key);
}

void PermissionSet::remove(const QString& key) {
  // The list is searched, in linear time, only when the hash set held the key.
  if (members_.remove(key)) order_.removeOne(key);
}

void PermissionSet::removeAll(const PermissionSet& keys) {
  for (const QString& key : keys) remove(key);
}
