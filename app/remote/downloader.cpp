/*
 * Fetches a URL into memory or into a file, both through sendHttp with the same call setup. For a
 * file, the chunks go to a ".part" file beside the target, which takes the target's place after a
 * 2xx answer and a successful flush. A failed transfer removes the part file and passes its error
 * on.
 */
#include "remote/downloader.h"

#include "base/errors.h"
#include "remote/backend_exception.h"
#include "remote/http_exchange.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

namespace {

HttpCall downloadCall(const QUrl& url, std::chrono::milliseconds idleTimeout, Downloader::Progress onProgress) {
  HttpCall call;
  call.request = QNetworkRequest(url);
  // Redirects are followed, except from https to http.
  call.request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  call.idleTimeout = idleTimeout;
  call.onProgress = std::move(onProgress);
  return call;
}

}  // namespace

Downloader::Downloader(QNetworkAccessManager& network, std::chrono::milliseconds idleTimeout)
    : network_(network), idleTimeout_(idleTimeout) {}

Task<QByteArray> Downloader::fetch(QUrl url, Progress onProgress) {
  HttpAnswer answer = co_await sendHttp(&network_, downloadCall(url, idleTimeout_, std::move(onProgress)));
  if (!answer.isSuccess()) throw BackendException::fromAnswer(answer.status, answer.body);
  co_return answer.body;
}

Task<qint64> Downloader::downloadToFile(QUrl url, QString filePath, Progress onProgress) {
  QDir().mkpath(QFileInfo(filePath).absolutePath());
  const QString partPath = filePath + QStringLiteral(".part");
  // Shared because std::function needs a copyable callback and a QFile cannot be copied.
  auto part = std::make_shared<QFile>(partPath);
  if (!part->open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw AppError(QStringLiteral("Cannot write ") + partPath + QStringLiteral(": ") + part->errorString());
  qint64 written = 0;
  HttpCall call = downloadCall(url, idleTimeout_, std::move(onProgress));
  call.onData = [part, &written](const QByteArray& chunk) {
    // A short write, as on a full disk, returns false, which makes sendHttp abort the transfer and
    // throw AppError.
    if (part->write(chunk) != chunk.size()) return false;
    written += chunk.size();
    return true;
  };

  std::exception_ptr failure;
  try {
    HttpAnswer answer = co_await sendHttp(&network_, std::move(call));
    // The body of a non-2xx answer bypasses onData, so it is in answer.body and not in the part
    // file.
    if (!answer.isSuccess()) throw BackendException::fromAnswer(answer.status, answer.body);
    // Buffered bytes may fail to reach the disk only here, after each write has reported success.
    if (!part->flush()) throw AppError(QStringLiteral("Cannot write ") + partPath);
  } catch (...) {
    failure = std::current_exception();
  }
  // Closed on both paths before the file is removed or renamed, which some systems refuse for an
  // open file.
  part->close();
  if (failure) {
    QFile::remove(partPath);
    std::rethrow_exception(failure);
  }
  // QFile::rename does not overwrite, so an existing target has to go first.
  QFile::remove(filePath);
  if (!QFile::rename(partPath, filePath)) {
    QFile::remove(partPath);
    throw AppError(QStringLiteral("Cannot move the download into ") + filePath);
  }
  co_return written;
}
