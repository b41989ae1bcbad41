/*
 * Joins the local host and domain names, so "pc1" and "lan" give "pc1.lan".
 */
#include "remote/host_name.h"

#include <QHostInfo>

QString fullyQualifiedHostName() {
  const QString host = QHostInfo::localHostName();
  const QString domain = QHostInfo::localDomainName();
  if (host.isEmpty()) return QStringLiteral("");
  return domain.isEmpty() ? host : host + QLatin1Char('.') + domain;
}
