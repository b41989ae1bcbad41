#include "store/data_folder_lock.h"

#include <QDir>
#include <QFileInfo>
#include <chrono>

namespace {

// How old a lock file that names no owner must be before it counts as left behind, and how old
// one that names a process that cannot be checked must be (QLockFile's own wait). A process taking
// the lock creates the file empty and writes its id into it a moment later: a younger empty file
// is one being taken now, and removing it would let both processes hold the lock.
constexpr std::chrono::milliseconds kOwnerlessLockAge{2000};
constexpr std::chrono::milliseconds kUncheckableLockAge{30000};

}  // namespace

DataFolderLock::DataFolderLock(const QString& folder)
    : folder_(folder), file_(QDir(folder).filePath(QString::fromLatin1(kFileName))) {}

bool DataFolderLock::tryLock() {
  QDir().mkpath(folder_);
  // A lock file that names no owner (left empty or cut short by a kill) is taken over after a
  // short grace instead of QLockFile's half minute, when no running process holds it open locked:
  // nothing in it could show that its owner still runs. The grace covers the moment between
  // another process creating the file and locking and writing it.
  qint64 pid = 0;
  QString host;
  QString application;
  const bool ownerless = QFileInfo::exists(file_.fileName()) && !file_.getLockInfo(&pid, &host, &application);
  file_.setStaleLockTime(ownerless ? kOwnerlessLockAge : kUncheckableLockAge);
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
