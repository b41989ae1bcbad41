#pragma once

// Fetching an update package and proving it is the one the manifest announced, before anything
// may run it. Every failure throws AppError with the text the update dialog shows, and leaves no
// package file behind (an older file of the same name is kept until a verified one replaces it).

#include "async/task.h"
#include "remote/update/update_info.h"

#include <QString>
#include <functional>

class Downloader;

// Throws unless the file at `path` has `size` bytes and the SHA-256 `sha256` (lower-case hex).
void verifyUpdatePackage(const QString& path, qint64 size, const QString& sha256);

struct UpdatePackageProgress {
  // The share downloaded, 0 to 1 (see UpdateProgressRule); 1.0 only once verified.
  std::function<void(double)> onProgress = {};
  // The server has started sending the package.
  std::function<void()> onReceiving = {};
};

// Downloads `info`'s package into `filePath` and verifies it against `info.size` and `info.sha256`.
Task<> downloadVerifiedUpdatePackage(Downloader& downloader, UpdateInfo info, QString filePath,
                                     UpdatePackageProgress progress);
