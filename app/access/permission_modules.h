#pragma once

#include "access/permission_set.h"

#include <QColor>
#include <QList>
#include <QString>

// One of the six business modules: its access key, home-page route and display, and its keys.
struct PermissionModuleDefinition {
  QString accessPermission;
  QString pageKey;
  QString title;
  QString description;
  // The name of the module's display icon (outlined icon set).
  QString icon;
  QColor color;
  // Granted whole by the access key, removed whole when the access key is denied.
  PermissionSet permissions;
  // Holding any one of these derives the module's access key.
  PermissionSet entryPermissions;
};

// The module list and the rules that derive module access from keys and widen keys. Pure
// functions: each takes a set, never changes it and answers a new one.
namespace PermissionModules {

// The six modules in their fixed order (the order of derivation and of every display).
const QList<PermissionModuleDefinition>& all();

// Lookups by access key and by home-page key; null when the key names no module.
const PermissionModuleDefinition* forAccessPermission(const QString& key);
const PermissionModuleDefinition* forPageKey(const QString& pageKey);

bool isModuleAccessPermission(const QString& key);
// The members of `keys` that are access keys, in the order of `keys`.
PermissionSet explicitModuleAccesses(const PermissionSet& keys);
// The access keys of the modules that `keys` enters, in module order.
PermissionSet deriveModuleAccessesFromEntryPermissions(const PermissionSet& keys);
// The explicit access keys followed by the derived ones.
PermissionSet resolveModuleAccesses(const PermissionSet& keys);
// For each access key in `keys`: the key itself and its module's keys.
PermissionSet expandModuleAccesses(const PermissionSet& keys);
// The keys implied by the ".create" keys in `keys` (their ".view", ".update" and ".delete"
// keys that exist); the ".create" keys themselves are not in the answer.
PermissionSet expandCreateImplications(const PermissionSet& keys);

// The guest offline session's 45 keys: every module's access key and keys, then "settings.view"
// and "settings.edit"; no user or role administration.
const PermissionSet& offlineBusinessPermissions();

// Whether a home-page tile may open: always for a page key of no module, else when `keys`
// holds that module's access key.
bool canAccessHomePage(const QString& pageKey, const PermissionSet& keys);

}  // namespace PermissionModules
