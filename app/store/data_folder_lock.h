#pragma once

#include <QLockFile>
#include <QString>

// Keeps a second Merovane away from a data folder that a running one uses: two applications
// writing one database lose each other's changes (both read a stock batch, both write it back
// reduced by their own sale). The lock is a file in the folder; a lock left behind by a process
// that has ended is taken over (one that names no process once it is a few seconds old), and of
// two processes starting at the same moment exactly one holds it.
class DataFolderLock {
public:
  static constexpr const char* kFileName = "merovane.lock";

  explicit DataFolderLock(const QString& folder);

  // Takes the lock unless another running process holds it; true when this object holds it
  // (until it is destroyed).
  bool tryLock();
  // Why tryLock failed, in words for the user.
  QString refusal() const;

private:
  QString folder_;
  QLockFile file_;
};
