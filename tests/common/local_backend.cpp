/*
 * Runs the launcher script as a child process and turns the KEY=value lines on its standard output
 * into a LocalBackend. start() reads until the ready line arrives, the launcher ends or time runs
 * out, and reports failure through the error field. The launcher stays alive behind the returned
 * value, held in launcher_, until stop() or the destructor ends it.
 */
#include "local_backend.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>

namespace {

#ifndef MEROVANE_TEST_SOURCE_DIR
#define MEROVANE_TEST_SOURCE_DIR ""
#endif
#ifndef MEROVANE_TEST_BUILD_DIR
#define MEROVANE_TEST_BUILD_DIR ""
#endif

constexpr int kStartTimeoutMs = 180000;

// A variable that is set but empty counts as unset, so the compiled-in path applies.
QString configuredDirectory(const char* variable, const char* fallback) {
  const QString fromEnvironment = qEnvironmentVariable(variable);
  return fromEnvironment.isEmpty() ? QString::fromUtf8(fallback) : fromEnvironment;
}

// Takes one "KEY=value" line of the launcher; true when it was the last one.
bool readLine(const QByteArray& line, LocalBackend& backend) {
  // Only the first '=' splits, so "A=b=c" gives key "A" and value "b=c"; a line without one is
  // skipped.
  const qsizetype eq = line.indexOf('=');
  if (eq < 0) return false;
  const QByteArray key = line.left(eq), value = line.mid(eq + 1);
  if (key == "MEROVANE_GATEWAY_URL") backend.url = QString::fromUtf8(value);
  else if (key == "MEROVANE_ANON_KEY") backend.anonKey = value;
  else if (key == "MEROVANE_SERVICE_ROLE_KEY") backend.serviceRoleKey = value;
  else if (key == "MEROVANE_JWT_SECRET") backend.jwtSecret = value;
  else if (key == "MEROVANE_PGHOST") backend.pgHost = QString::fromUtf8(value);
  else if (key == "MEROVANE_PGPORT") backend.pgPort = value.toInt();
  // The ready line must come last: start() returns on it and reads nothing after it.
  return key == "MEROVANE_BACKEND_READY";
}

}  // namespace

LocalBackendProcess::LocalBackendProcess() = default;

LocalBackendProcess::~LocalBackendProcess() { stop(); }

LocalBackend LocalBackendProcess::start(const QStringList& launcherArguments) {
  LocalBackend backend;
  const QString source = configuredDirectory("MEROVANE_SOURCE_DIR", MEROVANE_TEST_SOURCE_DIR);
  const QString build = configuredDirectory("MEROVANE_BUILD_DIR", MEROVANE_TEST_BUILD_DIR);
  if (source.isEmpty() || build.isEmpty()) {
    backend.error = "MEROVANE_SOURCE_DIR and MEROVANE_BUILD_DIR are not set";
    return backend;
  }
  launcher_ = std::make_unique<QProcess>();
  // Errors go straight to our own error output, which keeps them out of the lines parsed here.
  launcher_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  launcher_->start(
      "bash",
      QStringList{QDir(source).filePath("backend/scripts/local-backend.sh"), "--build-dir", build} + launcherArguments);
  if (!launcher_->waitForStarted()) {
    backend.error = "the launcher did not start: " + launcher_->errorString();
    return backend;
  }
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < kStartTimeoutMs) {
    // Buffered lines are checked first because the wait reports only new data. A silent second is
    // no failure while the launcher still runs.
    if (!launcher_->canReadLine() && !launcher_->waitForReadyRead(1000)) {
      if (launcher_->state() == QProcess::NotRunning) break;
      continue;
    }
    while (launcher_->canReadLine())
      if (readLine(launcher_->readLine().trimmed(), backend)) return backend;
  }
  // After a timeout the launcher is still running; stop() ends it.
  backend.error = launcher_->state() == QProcess::NotRunning
                      ? "the local backend failed to start (see its output above)"
                      : "the local backend did not become ready in time";
  return backend;
}

void LocalBackendProcess::stop() {
  if (!launcher_ || launcher_->state() == QProcess::NotRunning) return;
  // Termination is only the fallback, after 60 seconds for an orderly shutdown.
  launcher_->closeWriteChannel();
  if (!launcher_->waitForFinished(60000)) {
    launcher_->terminate();
    launcher_->waitForFinished(30000);
  }
}
