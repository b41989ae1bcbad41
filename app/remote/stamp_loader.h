#pragma once

#include "async/task.h"

#include <QByteArray>
#include <QString>
#include <optional>

class QNetworkAccessManager;
class QObject;

// Loads the stamp printed at the end of a document from where the settings keep it: a "data:"
// URL (Base64 after its last comma), an "http://" or "https://" address (one GET, 8 seconds,
// status 200 only) or an "assets/" path among the application's resources. Anything else, and
// every failure on the way, gives no stamp: a document is never refused for its stamp. The one
// loader of stamps: documents get the bytes from it, and so does the stamp shown on screen.
class StampLoader {
public:
  explicit StampLoader(QNetworkAccessManager& network) : network_(network) {}

  // `context` (may be null) abandons the load when it is destroyed first (async/awaiters.h).
  Task<std::optional<QByteArray>> load(std::optional<QString> source, QObject* context = nullptr);

  // The data URL's image bytes; none when the part after the last comma is empty or no Base64.
  static std::optional<QByteArray> decodeDataUrl(const QString& source);

private:
  QNetworkAccessManager& network_;
};
