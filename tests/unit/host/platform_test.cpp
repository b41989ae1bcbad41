/*
 * Exercises the platform helpers against the running system: version texts, host name, detached
 * processes and the end of an event loop. A detached process cannot be waited for, so its test
 * watches for a file that the process writes.
 */
#include "platform/device_info.h"
#include "platform/installed_version.h"
#include "platform/process_control.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <climits>
#include <unistd.h>

namespace {

// The part after "+" is the build number, which the numeric form joins with a dot. The expected
// texts are literals and have to change with the version.
TEST(InstalledVersion, SplitsTheVersionTextIntoItsForms) {
  EXPECT_EQ(InstalledVersion::text(), QStringLiteral("1.8.7+31"));
  EXPECT_EQ(InstalledVersion::version(), QStringLiteral("1.8.7"));
  EXPECT_EQ(InstalledVersion::buildNumber(), QStringLiteral("31"));
  EXPECT_EQ(InstalledVersion::numeric(), QStringLiteral("1.8.7.31"));
}

TEST(DeviceInfo, ComputerNameIsTheSystemsHostName) {
  // The zeroed buffer and the size reduced by one keep the name terminated even if it fills the
  // space.
  char name[HOST_NAME_MAX + 1] = {};
  ASSERT_EQ(::gethostname(name, sizeof(name) - 1), 0);
  EXPECT_EQ(DeviceInfo::computerName(), QString::fromLocal8Bit(name).trimmed());
}

// Waits (without asserting on time) until `path` holds a line, or gives up after a generous limit.
QByteArray waitForContent(const QString& path) {
  QDeadlineTimer limit(30000);
  while (!limit.hasExpired()) {
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
      const QByteArray content = file.readAll();
      if (content.endsWith('\n')) return content;
    }
    QThread::msleep(20);
  }
  return {};
}

TEST(ProcessControl, StartsADetachedProcessWithEachArgumentKeptWhole) {
  QTemporaryDir dir;
  const QString out = dir.filePath(QStringLiteral("out.txt"));
  // After `sh -c script`, the next argument becomes $0, here the output path, and the rest become
  // "$@". printf repeats its format for each argument, so the empty last one shows as a second
  // "|". Renaming the finished file keeps the reader from seeing half of it.
  const QString script = QStringLiteral("printf '%s|' \"$@\" > \"$0.tmp\"; echo >> \"$0.tmp\"; mv \"$0.tmp\" \"$0\"");
  ASSERT_TRUE(ProcessControl::startDetached(QStringLiteral("/bin/sh"),
                                            {QStringLiteral("-c"), script, out, QStringLiteral("two words"),
                                             QStringLiteral("it's \"quoted\""), QStringLiteral("")}));
  EXPECT_EQ(waitForContent(out), QByteArray("two words|it's \"quoted\"||\n"));
}

TEST(ProcessControl, ReportsAProgramThatCannotStart) {
  EXPECT_FALSE(ProcessControl::startDetached(QStringLiteral("/nonexistent/merovane-installer"), {}));
}

TEST(ProcessControl, ExitProcessEndsTheRunningEventLoopWithItsCode) {
  QEventLoop loop;
  bool ranAfterExitRequest = false;
  // The zero timer fires only once exec() runs; an exit requested earlier would have no effect on
  // the loop.
  QTimer::singleShot(0, &loop, [&] {
    ProcessControl::exitProcess(3);
    ranAfterExitRequest = true;
  });
  EXPECT_EQ(loop.exec(), 3);
  EXPECT_TRUE(ranAfterExitRequest);
}

}  // namespace
