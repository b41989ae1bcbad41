#pragma once

// Crash tests run their own program again as a child process that writes and is killed mid-way.
//
//   ASSERT_EQ(killChildOnceReady("CrashChild.*", "MEROVANE_CRASH_FOLDER", folder()), "");
//
// Starts this test program with the gtest filter and the environment variable set, waits until
// the child prints the marker on its standard output, then kills it with SIGKILL and waits for
// it to end. Answers "" when all of that happened, else what went wrong (with the child's output).

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

// The environment for a child run of this test program: ours, less GoogleTest's sharding, which
// would otherwise hand the child's one chosen case to another shard and run nothing.
inline QProcessEnvironment childTestEnvironment() {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* sharding : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE"})
    environment.remove(QString::fromLatin1(sharding));
  return environment;
}

inline QString killChildOnceReady(const QString& gtestFilter, const char* variable, const QString& value,
                                  const QByteArray& marker = QByteArrayLiteral("READY")) {
  QProcess child;
  QProcessEnvironment environment = childTestEnvironment();
  environment.insert(QString::fromLatin1(variable), value);
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::SeparateChannels);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + gtestFilter});
  if (!child.waitForStarted(30000)) return QStringLiteral("the child did not start");
  QByteArray output;
  while (!output.contains(marker) && child.state() == QProcess::Running) {
    child.waitForReadyRead(1000);
    output += child.readAllStandardOutput();
  }
  if (!output.contains(marker))
    return QStringLiteral("the child ended before it was ready: ") + QString::fromUtf8(output) +
           QString::fromUtf8(child.readAllStandardError());
  child.kill();  // SIGKILL
  if (!child.waitForFinished(30000)) return QStringLiteral("the killed child did not end");
  if (child.exitStatus() != QProcess::CrashExit) return QStringLiteral("the child was not killed");
  return QString();
}
