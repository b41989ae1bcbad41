#pragma once

#include "async/task.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>

class QNetworkAccessManager;

// Plain HTTP downloads (release files, fonts), streamed with progress and an idle time-out.
// An answer other than 2xx, a network failure or a time-out throws BackendException.
class Downloader {
public:
  using Progress = std::function<void(qint64 received, qint64 total)>;  // total -1: unknown

  explicit Downloader(QNetworkAccessManager& network, std::chrono::milliseconds idleTimeout = std::chrono::seconds(30));

  // The whole body in memory (small files such as a manifest).
  Task<QByteArray> fetch(QUrl url, Progress onProgress = {});
  // Streams the body into `filePath`: written to filePath + ".part" and moved into place only
  // when complete, so a failed download never leaves a partial file nor loses an older one.
  // Returns the number of bytes written.
  Task<qint64> downloadToFile(QUrl url, QString filePath, Progress onProgress = {});

private:
  QNetworkAccessManager& network_;
  std::chrono::milliseconds idleTimeout_;
};
