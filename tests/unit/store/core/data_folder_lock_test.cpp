// The data folder's lock against a lock file left behind: one that names no owner (left empty or
// cut short by a kill) is taken over once it is a few seconds old, unless a running process holds
// it; and against two starts at the same moment, of which exactly one holds it.

#include "common/kill_child.h"
#include "store/data_folder_lock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <thread>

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

TEST_F(DataFolderLockTest, ALockFileThatNamesNoOwnerIsTakenOverOnceItIsAFewSecondsOld) {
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

// A lock file created empty a moment ago is another process taking the lock that has not written
// its id yet: it is left alone.
TEST_F(DataFolderLockTest, AnEmptyLockFileJustCreatedIsLeftToItsTaker) {
  {
    QFile file(lockPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  DataFolderLock lock(folder.path());
  EXPECT_FALSE(lock.tryLock());
  EXPECT_TRUE(QFile::exists(lockPath()));
}

// The race test runs this program again as two children that each take the lock of the folder
// their parent names on a line, answer, and let it go when told.
constexpr const char* kLockChildVariable = "MEROVANE_LOCK_CHILD";

TEST(DataFolderLockChild, TakesTheLockOfEachFolderItIsGiven) {
  if (qEnvironmentVariableIsEmpty(kLockChildVariable)) GTEST_SKIP() << "runs only as a child of the lock race test";
  std::unique_ptr<DataFolderLock> lock;
  char line[4096];
  while (std::fgets(line, sizeof line, stdin)) {
    const QString folder = QString::fromLocal8Bit(line).trimmed();
    if (folder == QStringLiteral("release")) {
      lock.reset();
      std::fputs("RELEASED\n", stdout);
    } else {
      lock = std::make_unique<DataFolderLock>(folder);
      std::fputs(lock->tryLock() ? "HELD\n" : "REFUSED\n", stdout);
    }
    std::fflush(stdout);
  }
}

class LockChild {
public:
  LockChild() {
    QProcessEnvironment environment = childTestEnvironment();
    environment.insert(QString::fromLatin1(kLockChildVariable), QStringLiteral("1"));
    process_.setProcessEnvironment(environment);
    process_.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=DataFolderLockChild.*")});
  }
  ~LockChild() {
    process_.closeWriteChannel();
    if (!process_.waitForFinished(10000)) process_.kill();
    process_.waitForFinished(10000);
  }
  bool started() { return process_.waitForStarted(30000); }
  void tell(const QString& line) { process_.write((line + QLatin1Char('\n')).toLocal8Bit()); }
  // The child's next answer among `answers`; "" when none comes within half a minute.
  QByteArray answer(const QList<QByteArray>& answers) {
    for (int wait = 0; wait < 300; ++wait) {
      while (process_.canReadLine()) {
        const QByteArray line = process_.readLine().trimmed();
        if (answers.contains(line)) return line;
      }
      if (process_.state() != QProcess::Running) break;
      process_.waitForReadyRead(100);
    }
    return {};
  }

private:
  QProcess process_;
};

// Two processes told at the same moment to take the lock of a new folder: exactly one holds it,
// round after round (a taker's lock file is never removed under it while it is still empty).
TEST_F(DataFolderLockTest, OfTwoStartsAtTheSameMomentExactlyOneHoldsTheLock) {
  constexpr int kRounds = 300;
  LockChild first;
  LockChild second;
  ASSERT_TRUE(first.started());
  ASSERT_TRUE(second.started());
  const QList<QByteArray> outcomes{QByteArrayLiteral("HELD"), QByteArrayLiteral("REFUSED")};
  int wrong = 0;
  for (int round = 0; round < kRounds; ++round) {
    const QString roundFolder = QDir(folder.path()).filePath(QStringLiteral("round-%1").arg(round));
    first.tell(roundFolder);
    second.tell(roundFolder);
    const QByteArray a = first.answer(outcomes);
    const QByteArray b = second.answer(outcomes);
    ASSERT_FALSE(a.isEmpty() || b.isEmpty()) << "a child did not answer in round " << round;
    const int holders = int(a == "HELD") + int(b == "HELD");
    if (holders != 1) {
      ++wrong;
      ADD_FAILURE() << holders << " holders in round " << round;
    }
    first.tell(QStringLiteral("release"));
    second.tell(QStringLiteral("release"));
    ASSERT_EQ(first.answer({QByteArrayLiteral("RELEASED")}), QByteArrayLiteral("RELEASED"));
    ASSERT_EQ(second.answer({QByteArrayLiteral("RELEASED")}), QByteArrayLiteral("RELEASED"));
    if (wrong >= 5) break;
  }
  EXPECT_EQ(wrong, 0);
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
