/*
 * Downloads an update package to a file, then checks its length and SHA-256 against the manifest.
 * Byte counts from the downloader pass through a progress rule to the caller's callbacks, either
 * of which may be unset. Transfer errors are reworded for the user, and a file that fails a check
 * is deleted before the error goes on.
 */
#include "remote/update/update_package.h"

#include "base/errors.h"
#include "remote/backend_exception.h"
#include "remote/downloader.h"
#include "remote/update/update_progress.h"

#include <QCryptographicHash>
#include <QFile>
#include <QUrl>
#include <memory>

namespace {

QString damaged(const QString& what) {
  return QStringLiteral("The downloaded update is damaged (") + what + QStringLiteral(").");
}

// The user's reading of a failed transfer.
AppError downloadFailure(const BackendException& error) {
  // A status above 0 means the server did answer, so it is reported ahead of the error code.
  if (error.status() > 0) return AppError(QStringLiteral("Download failed (%1)").arg(error.status()));
  if (error.code() == QLatin1String("timeout"))
    return AppError(QStringLiteral("The download stopped receiving data. Please try again."));
  return AppError(QStringLiteral("Download failed: ") + error.message());
}

}  // namespace

void verifyUpdatePackage(const QString& path, qint64 size, const QString& sha256) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw AppError(QStringLiteral("The downloaded update cannot be read."));
  // Comparing lengths first spares hashing a cut-off file and gives a more telling message.
  if (file.size() != size)
    throw AppError(damaged(QStringLiteral("expected %1 bytes, got %2").arg(size).arg(file.size())));
  QCryptographicHash hash(QCryptographicHash::Sha256);
  // Hashes straight from the open file, so the package is never held in memory whole.
  if (!hash.addData(&file)) throw AppError(QStringLiteral("The downloaded update cannot be read."));
  if (QString::fromLatin1(hash.result().toHex()) != sha256)
    throw AppError(damaged(QStringLiteral("checksum mismatch")));
}

Task<> downloadVerifiedUpdatePackage(Downloader& downloader, UpdateInfo info, QString filePath,
                                     UpdatePackageProgress progress) {
  const QString url = info.downloadUrl.trimmed();
  if (url.isEmpty()) throw StateError(QStringLiteral("Update URL cannot be empty."));

  // These are shared because the callback is handed to the downloader, while this coroutine still
  // reads the announced length after the transfer.
  auto rule = std::make_shared<UpdateProgressRule>();
  auto announced = std::make_shared<qint64>(-1);
  auto receiving = std::make_shared<bool>(false);
  Downloader::Progress onBytes = [rule, announced, receiving, progress](qint64 received, qint64 total) {
    // The first report counts as the start of receiving, even at zero bytes, and later ones skip
    // this.
    if (!*receiving) {
      *receiving = true;
      if (progress.onReceiving) progress.onReceiving();
    }
    *announced = total;
    const std::optional<double> share = rule->next(received, total);
    if (share && progress.onProgress) progress.onProgress(*share);
  };

  qint64 written = 0;
  try {
    written = co_await downloader.downloadToFile(QUrl(url), filePath, std::move(onBytes));
  } catch (const BackendException& error) {
    throw downloadFailure(error);
  }
  try {
    // Compares with the length the server announced last; below 1 it is unknown and only the
    // manifest's length counts.
    if (*announced >= 1 && written != *announced)
      throw AppError(QStringLiteral("Download incomplete: expected %1 bytes, got %2").arg(*announced).arg(written));
    verifyUpdatePackage(filePath, info.size, info.sha256);
  } catch (...) {
    // Unwinding has already closed the file that verifyUpdatePackage opened, so it can be removed
    // on Windows too.
    QFile::remove(filePath);
    throw;
  }
  // Without an announced length the rule stops at 0.99, so this call fills the bar.
  if (progress.onProgress) progress.onProgress(1.0);
}
