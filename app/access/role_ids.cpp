/*
 * Computes a role id purely from the owner uid and the name, so "Admin" and "admin" share one id
 * without any lookup.
 */
#include "access/role_ids.h"

#include <QUuid>

QString deterministicRoleId(const QString& ownerUid, const QString& roleName) {
  static const QUuid kUrlNamespace(QStringLiteral("6ba7b811-9dad-11d1-80b4-00c04fd430c8"));
  const QString name = QStringLiteral("quorel:role:") + ownerUid + QStringLiteral(":") + roleName.toLower();
  return QUuid::createUuidV5(kUrlNamespace, name.toUtf8()).toString(QUuid::WithoutBraces);
}
