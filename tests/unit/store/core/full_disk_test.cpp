// A disk that is already full when the application starts: opening the store says that the disk
// is full, as a disk that fills during writes does, not only "disk I/O error".
//
// The test runs this program again as a child in a mount namespace of its own (unshare), where the
// child puts a small file system over its data folder and fills it. Where namespaces cannot be
// made (a container that forbids them), the test is skipped.

#include "common/kill_child.h"
#include "store/local_database.h"
#include "store/local_storage_service.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef Q_OS_LINUX
#include <sys/mount.h>
#endif

namespace {

constexpr const char* kFullDiskFolderVariable = "MEROVANE_FULL_DISK_CHILD_FOLDER";
constexpr const char* kNoMount = "NO-MOUNT";

#ifdef Q_OS_LINUX
TEST(FullDiskChild, OpensAStoreOnADiskThatIsAlreadyFull) {
  const QString folder = qEnvironmentVariable(kFullDiskFolderVariable);
  if (folder.isEmpty()) GTEST_SKIP() << "runs only as the child of the full-disk test";
  if (::mount("tmpfs", folder.toLocal8Bit().constData(), "tmpfs", 0, "size=4m") != 0) {
    std::puts(kNoMount);
    GTEST_SKIP() << "cannot mount a file system here";
  }
  {
    LocalDatabase database(folder);
    LocalStorageService store(database);
    store.setScope(QStringLiteral("owner"));
    store.saveAppSetting(QStringLiteral("kept"), QStringLiteral("written while there was room"));
  }
  {
    // Another program fills the disk while the application is closed.
    QFile filler(folder + QStringLiteral("/filler"));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    const QByteArray chunk(64 * 1024, 'x');
    while (filler.write(chunk) == chunk.size() && filler.flush()) {
    }
  }
  LocalDatabase database(folder);
  LocalStorageService store(database);
  try {
    store.init();
    store.loadAppSetting(QStringLiteral("kept"));
    ADD_FAILURE() << "opened on a full disk without an error";
  } catch (const StoreError& error) {
    EXPECT_TRUE(error.message().contains(
        QStringLiteral("the disk that holds %1 is full; free some space on it and try again").arg(folder)))
        << error.message().toStdString();
  }
}
#endif

TEST(FullDiskTest, AStoreOnADiskAlreadyFullSaysThatTheDiskIsFull) {
  const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
  if (unshare.isEmpty()) GTEST_SKIP() << "needs unshare";
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QProcess child;
  QProcessEnvironment environment = childTestEnvironment();
  environment.insert(QString::fromLatin1(kFullDiskFolderVariable), folder.path());
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(unshare, {QStringLiteral("--user"), QStringLiteral("--map-root-user"), QStringLiteral("--mount"),
                        QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_filter=FullDiskChild.*")});
  ASSERT_TRUE(child.waitForFinished(120000));
  const QByteArray output = child.readAll();
  if (output.contains(kNoMount) || (child.exitCode() != 0 && !output.contains("[ RUN      ]")))
    GTEST_SKIP() << "no mount namespace here: " << output.toStdString();
  EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
  EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

}  // namespace
