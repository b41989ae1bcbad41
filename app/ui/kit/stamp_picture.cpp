#include "ui/kit/stamp_picture.h"

#include "remote/stamp_loader.h"
#include "ui/kit/stamp_source.h"

#include <QUrl>

Task<std::optional<QImage>> loadStampPicture(QString source, QNetworkAccessManager* network, QObject* context) {
  const QString trimmed = source.trimmed();
  switch (stampSourceKind(trimmed)) {
    case StampSourceKind::None:
      co_return std::nullopt;
    case StampSourceKind::DataUrl:
      co_return decodeStampDataUrl(trimmed);
    case StampSourceKind::Network:
      break;
  }
  // Addresses are read over http and https only, so a setting cannot make us read local files.
  const QUrl url(trimmed, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (network == nullptr || !url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
    co_return std::nullopt;
  StampLoader loader(*network);
  // The address as QUrl writes it: the scheme in lower case, as the loader takes it.
  Task<std::optional<QByteArray>> loading = loader.load(url.toString(), context);
  const std::optional<QByteArray> bytes = co_await std::move(loading);
  QImage image;
  if (!bytes || !image.loadFromData(*bytes) || image.isNull()) co_return std::nullopt;
  co_return image;
}
