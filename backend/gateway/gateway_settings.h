#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QStringList>

// Command line of merovane-gateway. The database is reached through the usual PG* variables.
struct GatewaySettings {
  QHostAddress host = QHostAddress::LocalHost;
  quint16 port = 0;  // 0: any free port
  QString dataDirectory;
  QByteArray jwtSecret;
  QString signTokenRole;  // when set: print a long-lived key of this role and exit
  QString error;          // set when the command line is unusable

  static GatewaySettings fromArguments(const QStringList& arguments);
};
