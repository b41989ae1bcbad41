#include "store/data_folder_lock.h"

#include <QDir>

DataFolderLock::DataFolderLock(const QString& folder)
    : folder_(folder), file_(QDir(folder).filePath(QString::fromLatin1(kFileName))) {}

bool DataFolderLock::tryLock() {
  QDir().mkpath(folder_);
  return file_.tryLock(0);
}

QString DataFolderLock::refusal() const {
  if (file_.error() == QLockFile::LockFailedError)
    return QStringLiteral(
               "Merovane is already running with the data folder %1. Use the open window, or close it "
               "before starting Merovane again.")
        .arg(QDir::toNativeSeparators(folder_));
  return QStringLiteral("Merovane cannot lock its data folder %1, so it does not start (the folder may be read-only).")
      .arg(QDir::toNativeSeparators(folder_));
}
