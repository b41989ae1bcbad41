#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

class QProcess;

// The local backend (a throwaway PostgreSQL cluster with every migration applied and
// merovane-gateway in front of it), run through backend/scripts/local-backend.sh.
struct LocalBackend {
  QString url;                // e.g. "http://127.0.0.1:40123"
  QByteArray anonKey;         // the anonymous key (JWT of role anon)
  QByteArray serviceRoleKey;  // a JWT of role service_role (tests and fixtures only)
  QByteArray jwtSecret;       // the per-run signing secret
  QString pgHost;             // the cluster, for fixtures that need SQL
  int pgPort = 0;
  QString error;  // why the backend is not running; empty when it is

  bool isRunning() const { return error.isEmpty(); }

  // For test programs: starts the backend on the first call and stops it when the program's
  // tests end; later calls answer the same one. launcherArguments (e.g. {"--releases-dir", dir}
  // or {"--sql", file}) count on the first call only.
  static const LocalBackend& shared(const QStringList& launcherArguments = {});
};

// One run of the launcher, for programs that manage it themselves (benchmarks).
class LocalBackendProcess {
public:
  LocalBackendProcess();
  ~LocalBackendProcess();  // stops the backend
  LocalBackendProcess(const LocalBackendProcess&) = delete;
  LocalBackendProcess& operator=(const LocalBackendProcess&) = delete;

  // Waits until the backend is ready (or failed; see LocalBackend::error).
  LocalBackend start(const QStringList& launcherArguments = {});
  // Closing the launcher's input makes it stop the gateway and remove the cluster.
  void stop();

private:
  std::unique_ptr<QProcess> launcher_;
};
