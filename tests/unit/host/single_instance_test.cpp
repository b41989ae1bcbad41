// Starts the real `merovane` program of the build twice with one data folder (the folder comes
// from XDG_DATA_HOME, as on a user's machine).

#include "unit/host/host_test_support.h"
#include "host_runner.h"
#include "store/data_folder_lock.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class SingleInstanceTest : public testing::Test {
protected:
  void SetUp() override { ASSERT_FALSE(buildDirectory().isEmpty()) << "MEROVANE_BUILD_DIR names the build folder"; }
  void prepare(QProcess& process) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    process.setProcessEnvironment(environment);
    process.setProgram(buildDirectory() + QStringLiteral("/merovane"));
  }
  QString lockPath() const {
    return QDir(home.filePath(QStringLiteral("merovane"))).filePath(QString::fromLatin1(DataFolderLock::kFileName));
  }
  // The process id written in the lock file (0 when there is none).
  qint64 lockHolder() const {
    QFile file(lockPath());
    if (!file.open(QIODevice::ReadOnly)) return 0;
    return file.readLine().trimmed().toLongLong();
  }
  // Waits while `running` runs until it holds the data folder.
  bool waitForLock(QProcess& running) const {
    running.waitForStarted(30000);
    while (running.state() == QProcess::Running && lockHolder() != running.processId()) running.waitForFinished(20);
    return lockHolder() == running.processId();
  }

  QTemporaryDir home;
};

TEST_F(SingleInstanceTest, ASecondStartSaysMerovaneIsAlreadyRunningAndEndsWithOne) {
  QProcess first;
  prepare(first);
  first.start();
  ASSERT_TRUE(waitForLock(first)) << first.readAllStandardError().toStdString();

  QProcess second;
  prepare(second);
  second.start();
  ASSERT_TRUE(second.waitForFinished(120000));
  const QString errors = QString::fromLocal8Bit(second.readAllStandardError());
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 1);
  EXPECT_TRUE(errors.contains(QStringLiteral("Merovane is already running with the data folder ") +
                              home.filePath(QStringLiteral("merovane"))))
      << errors.toStdString();
  EXPECT_TRUE(errors.contains(QLatin1String(kCreateFailedMessage))) << errors.toStdString();
  EXPECT_EQ(lockHolder(), first.processId()) << "the second start left the first one's lock alone";

  // A lock left by a program that was killed does not keep the next start out.
  first.kill();
  ASSERT_TRUE(first.waitForFinished(30000));
  QProcess third;
  prepare(third);
  third.start();
  EXPECT_TRUE(waitForLock(third)) << third.readAllStandardError().toStdString();
  third.kill();
  third.waitForFinished(30000);
}

}  // namespace
