/*
 * Parses a manifest answer and lets it through only when its address, checksum and length pass the
 * checks.
 */
#include "remote/update/update_offer.h"

#include <QJsonDocument>
#include <QJsonParseError>

bool isTrustedDownloadUrl(const QUrl& url, const QUrl& backendUrl) {
  if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()) return false;
  if (url.scheme() == QLatin1String("https")) return true;
  return url.scheme() == backendUrl.scheme() && url.host().compare(backendUrl.host(), Qt::CaseInsensitive) == 0 &&
         url.port(-1) == backendUrl.port(-1);
}

std::optional<UpdateInfo> offeredUpdate(const QByteArray& manifestBody, const QUrl& backendUrl,
                                        UpdatePlatform platform) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(manifestBody, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  std::optional<UpdateInfo> info = UpdateInfo::fromMap(document.object(), platform);
  if (!info) return std::nullopt;
  // Stored back trimmed, so the address checked below is the one handed on.
  info->downloadUrl = info->downloadUrl.trimmed();
  if (info->downloadUrl.isEmpty()) return std::nullopt;
  // Strict mode makes a malformed address invalid instead of repairing it.
  if (!isTrustedDownloadUrl(QUrl(info->downloadUrl, QUrl::StrictMode), backendUrl)) return std::nullopt;
  if (info->sha256.isEmpty() || info->size <= 0) return std::nullopt;
  return info;
}
