/*
 * Builds the gateway's settings from the command line, taking the secret from a file when one is
 * named and otherwise from the environment. Parsing stops at the first unknown option; later
 * checks report through the error field, which the caller must test before using the rest.
 */
#include "gateway_settings.h"

#include <QDir>
#include <QFile>

namespace {

constexpr int kMinimumSecretLength = 32;

// Surrounding whitespace is trimmed, so a final newline in the file is not part of the secret. The
// error pointer must not be null.
QByteArray readSecret(const QString& file, QString* error) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) {
    *error = "cannot read the JWT secret file " + file;
    return {};
  }
  return f.readAll().trimmed();
}

}  // namespace

GatewaySettings GatewaySettings::fromArguments(const QStringList& arguments) {
  GatewaySettings s;
  QString secretFile;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& a = arguments[i];
    // An option given last without its value matches no branch and ends in the usage error.
    const bool hasValue = i + 1 < arguments.size();
    if (a == "--host" && hasValue) s.host = QHostAddress(arguments[++i]);
    else if (a == "--port" && hasValue) s.port = quint16(arguments[++i].toUInt());
    else if (a == "--data-dir" && hasValue) s.dataDirectory = arguments[++i];
    else if (a == "--jwt-secret-file" && hasValue) secretFile = arguments[++i];
    else if (a == "--sign-token" && hasValue) s.signTokenRole = arguments[++i];
    else {
      s.error = "unknown or incomplete option " + a +
                "\nusage: merovane-gateway [--host ADDR] [--port N] [--data-dir DIR] [--jwt-secret-file FILE] "
                "[--sign-token ROLE]";
      return s;
    }
  }
  s.jwtSecret = secretFile.isEmpty() ? qgetenv("MEROVANE_JWT_SECRET").trimmed() : readSecret(secretFile, &s.error);
  // Returning here keeps a file read error from being replaced by the message about length.
  if (!s.error.isEmpty()) return s;
  if (s.jwtSecret.size() < kMinimumSecretLength)
    s.error = QString("a JWT secret of at least %1 characters is required (--jwt-secret-file or MEROVANE_JWT_SECRET)")
                  .arg(kMinimumSecretLength);
  if (s.host.isNull()) s.error = "--host is not an address";
  if (s.dataDirectory.isEmpty()) s.dataDirectory = QDir::currentPath() + "/gateway-data";
  return s;
}
