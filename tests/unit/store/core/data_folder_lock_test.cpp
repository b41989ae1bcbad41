// The data folder's lock against a lock file left behind: one that names no owner (left empty or
// cut short by a kill) is taken over at once unless a running process holds it.

#include "store/data_folder_lock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {

class DataFolderLockTest : public ::testing::Test {
protected:
  QString lockPath() const { return QDir(folder.path()).filePath(QString::fromLatin1(DataFolderLock::kFileName)); }
  // A lock file with `contents`, last written a few seconds ago by a program that has gone since
  // (well within the half minute after which any lock file counts as left behind).
  void leaveLockFile(const QByteArray& contents) {
    QFile file(lockPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-5), QFileDevice::FileModificationTime));
  }

  QTemporaryDir folder;
};

TEST_F(DataFolderLockTest, ALockFileThatNamesNoOwnerIsTakenOverAtOnce) {
  for (const QByteArray& contents : {QByteArray(), QByteArray("\n"), QByteArray("not a process id\n\x01\x02")}) {
    SCOPED_TRACE(contents.toStdString());
    leaveLockFile(contents);
    DataFolderLock lock(folder.path());
    EXPECT_TRUE(lock.tryLock()) << lock.refusal().toStdString();
  }
  // Held by this process, the lock keeps a second one away.
  DataFolderLock first(folder.path());
  ASSERT_TRUE(first.tryLock());
  DataFolderLock second(folder.path());
  EXPECT_FALSE(second.tryLock());
  EXPECT_TRUE(second.refusal().startsWith(QStringLiteral("Merovane is already running")));
}

#ifdef Q_OS_UNIX
// A process that holds the file locked is running, whatever the file says (it may not have
// written its id yet).
TEST_F(DataFolderLockTest, AnOwnerlessLockFileHeldByARunningProcessIsLeftAlone) {
  leaveLockFile(QByteArray());
  const int held = ::open(lockPath().toLocal8Bit().constData(), O_RDWR);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  DataFolderLock lock(folder.path());
  EXPECT_FALSE(lock.tryLock());
  EXPECT_TRUE(QFile::exists(lockPath()));
  ::close(held);
  EXPECT_TRUE(lock.tryLock());
}
#endif

}  // namespace
