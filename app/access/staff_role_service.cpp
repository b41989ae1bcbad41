/*
 * Creates roles for staff credentials and gets them onto the backend before their id is returned.
 * Both public creators feed one routine that stores the role and its links locally, then publishes
 * the role first and the links second. The links need permission definitions, which are sought
 * locally, then on the backend, and finally made from the name itself. For a role already stored,
 * publishing can be repeated alone, and a separate check asks the backend whether it holds the
 * role.
 */
#include "access/staff_role_service.h"

#include "access/access_functions.h"
#include "access/access_tables.h"
#include "access/permission_keys.h"
#include "base/errors.h"
#include "store/local_storage_service.h"

#include <QHash>
#include <QUuid>

namespace {

// Trimmed, blanks dropped, each name once, in order of first appearance.
QStringList distinctNames(const QStringList& names) {
  QStringList kept;
  for (const QString& name : names) {
    const QString trimmed = name.trimmed();
    if (!trimmed.isEmpty() && !kept.contains(trimmed)) kept.append(trimmed);
  }
  return kept;
}

QStringList missingFrom(const QHash<QString, Permission>& catalogue, const QStringList& names) {
  QStringList missing;
  for (const QString& name : names)
    if (!catalogue.contains(name)) missing.append(name);
  // Sorting makes the order of the fetch, the seeding and the error text independent of the order
  // the caller gave.
  missing.sort();
  return missing;
}

}  // namespace

const QStringList& StaffRoleService::retailPermissionNames() {
  static const QStringList kNames{
      PermissionKeys::kSalesView,     PermissionKeys::kSalesCreate,          PermissionKeys::kSalesUpdate,
      PermissionKeys::kCustomersView, PermissionKeys::kCustomerPaymentsView, PermissionKeys::kCustomerPaymentsCreate,
      PermissionKeys::kInventoryView};
  return kNames;
}

Task<QString> StaffRoleService::createCustomRole(QString ownerUid, QStringList moduleAccessKeys) {
  return createRole(std::move(ownerUid), kCustomRolePrefix, QStringLiteral("Custom permissions for QR token ("),
                    std::move(moduleAccessKeys));
}

Task<QString> StaffRoleService::createRetailRole(QString ownerUid) {
  return createRole(std::move(ownerUid), kRetailRolePrefix, QStringLiteral("Retail-row QR role ("),
                    retailPermissionNames());
}

Task<QString> StaffRoleService::createRole(QString ownerUid, QString namePrefix, QString descriptionStart,
                                           QStringList names) {
  // Microseconds in the name keep two roles made within one second apart.
  const DateTime now = DateTime::now();
  // Base 36 keeps the suffix short: 1000000 microseconds would become "lfls".
  Role role = Role::create(namePrefix + QString::number(now.microsecondsSinceEpoch(), 36),
                           descriptionStart + now.toLocal().toIso8601String() + QStringLiteral(")"));
  role.ownerUid = ownerUid;
  store_.upsertRole(role);
  QList<RolePermission> links = co_await buildRolePermissions(ownerUid, names, role.roleId);
  for (RolePermission& link : links) store_.upsertRolePermission(link);
  // If the backend refuses the role, the error carries its id and the local copy stays, so
  // publishStoredRole can send it again.
  co_await publish(ownerUid, role, links);
  co_return role.roleId;
}

Task<QString> StaffRoleService::publishStoredRole(QString ownerUid, QString roleId) {
  const std::optional<Role> role = store_.getRoleById(roleId);
  if (!role) throw StateError(QStringLiteral("No role ") + roleId + QStringLiteral(" on this computer"));
  // The links are taken from the store as they are; no permission definition is looked up or made
  // on this path.
  co_await publish(ownerUid, *role, store_.loadRolePermissions(roleId));
  co_return roleId;
}

Task<> StaffRoleService::confirmRole(QString ownerUid, QString roleId) {
  // The local store is not consulted, so a role known only on this computer fails the check.
  const bool held = co_await tables_.holdsLiveRole(ownerUid, roleId);
  if (!held) throw RoleNotOnServerError(roleId, QStringLiteral("the backend does not hold it"));
}

Task<> StaffRoleService::publish(QString ownerUid, Role role, QList<RolePermission> links) {
  // Carries the reason out of the catch block, so that any failure to publish the role becomes one
  // error type. Failures in sending the links keep their own type, which lets callers tell the two
  // apart.
  std::optional<QString> refused;
  try {
    co_await tables_.publishRole(role);
  } catch (const std::exception& error) {
    refused = errorText(error);
  }
  // Must come before the links are sent, as they refer to a role the backend would not hold.
  if (refused) throw RoleNotOnServerError(role.roleId, *refused);
  // Called even with no links. Only a false answer leads to the plain push; an exception goes to
  // the caller.
  if (!co_await functions_.replaceRolePermissionsAtomic(ownerUid, links, role.roleId))
    co_await tables_.pushRolePermissions(links);
}

Task<QList<RolePermission>> StaffRoleService::buildRolePermissions(QString ownerUid, QStringList names,
                                                                   QString roleId) {
  const QStringList wanted = distinctNames(names);
  // No usable names is not an error: the role simply gets no links.
  if (wanted.isEmpty()) co_return QList<RolePermission>{};
  QHash<QString, Permission> catalogue;
  for (const Permission& definition : store_.loadPermissions()) catalogue.insert(definition.name, definition);

  // The missing names are worked out anew after each source, since a source may supply only some
  // of them. If three names are wanted, the store knows the first and the backend the second, only
  // the third is seeded.
  QStringList missing = missingFrom(catalogue, wanted);
  if (!missing.isEmpty()) {
    QList<Permission> fetched = co_await tables_.fetchPermissionsByNames(ownerUid, missing);
    for (Permission& definition : fetched) {
      // Kept locally too, so that the next role using this permission needs no fetch.
      store_.upsertPermission(definition);
      catalogue.insert(definition.name, definition);
    }
  }
  missing = missingFrom(catalogue, wanted);
  if (!missing.isEmpty()) {
    const QList<Permission> seeded = co_await seedMissingPermissions(ownerUid, missing);
    for (const Permission& definition : seeded) catalogue.insert(definition.name, definition);
  }
  // This check protects the lookup below: operator[] on a non-const QHash inserts a default value
  // for an absent key, which would yield a link to an empty permission.
  missing = missingFrom(catalogue, wanted);
  if (!missing.isEmpty())
    throw AppError(QStringLiteral("Missing permission definitions for: ") + missing.join(QStringLiteral(", ")));

  QList<RolePermission> links;
  for (const QString& name : wanted) {
    const Permission& definition = catalogue[name];
    links.append(RolePermission::create(definition.permissionId, definition.name, roleId, ownerUid));
  }
  co_return links;
}

Task<QList<Permission>> StaffRoleService::seedMissingPermissions(QString ownerUid, QStringList names) {
  QStringList wanted = distinctNames(names);
  wanted.sort();
  if (wanted.isEmpty()) co_return QList<Permission>{};
  QList<Permission> seeded;
  for (const QString& name : wanted) {
    Permission definition = permissionFromName(ownerUid, name);
    store_.upsertPermission(definition);
    seeded.append(definition);
  }
  // Sent in one batch after all names have been turned into definitions. A failure here reaches
  // createRole before it publishes, so the role is not sent with permissions the backend lacks.
  co_await tables_.pushPermissions(seeded);
  co_return seeded;
}

Permission StaffRoleService::permissionFromName(const QString& ownerUid, const QString& name) {
  const QStringList parts = name.split(QLatin1Char('.'));
  // Exactly two non-blank parts are required: "sales.view" passes, while "sales", "sales." and
  // "a.b.c" throw. The split keeps empty parts, which is how "sales." is caught.
  if (parts.size() != 2 || parts[0].trimmed().isEmpty() || parts[1].trimmed().isEmpty())
    throw AppError(QStringLiteral("Invalid permission name: ") + name);
  const QString resource = parts[0].trimmed();
  const QString action = parts[1].trimmed();
  // "customer_payments.view_all" gives "View all customer payments". The copies are needed because
  // replace changes the string it is called on, and the stored action and resource keep their
  // underscores.
  const QString description = capitalize(QString(action).replace(QLatin1Char('_'), QLatin1Char(' '))) +
                              QLatin1Char(' ') +
                              QString(resource).replace(QLatin1Char('_'), QLatin1Char(' ')).toLower();
  return Permission::create(action, description, name, ownerUid, resource);
}

QString StaffRoleService::capitalize(const QString& text) {
  if (text.isEmpty()) return text;
  // Only the first character changes, so "view ALL" becomes "View ALL".
  return text.left(1).toUpper() + text.mid(1);
}
