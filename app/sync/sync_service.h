#pragma once

// The synchronisation of one owner's data with the hosted backend: one two-way cycle at a time.
//
// Entry rules: while a sync of an owner runs, every further request for that owner shares one
// follow-up sync (one result for all of them), which starts when the running sync ends. A forced
// full pull never shares: it waits for the running sync and then runs on its own; so does a
// request for another owner.
//
// The composition root builds the one service and hands it to whoever starts syncs; it answers
// the business state's and the mutation engine's sync requests. UI thread only.

#include "async/task.h"
#include "sync/mutation_session.h"
#include "sync/push_refusal.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class AuthService;
class BackendClient;
class LocalStorageService;
class PermissionService;
class SyncFence;
class SlotHeartbeat;
class SyncResetSteps;
class SyncSettingsSteps;
class SyncStateHooks;
class TableGateway;

// What the last sync could not carry: rows and commands the backend refused (their tables' other
// rows went through), access tables whose push failed, and pulled rows that could not be stored.
// Refused rows and failed tables stay pending: the next sync sends them again and reports them
// again while the backend refuses them. A refused command is marked conflicted.
struct SyncReport {
  QList<SyncRowIssue> refused;
  QList<SyncRowIssue> failedTables;
  QList<SyncRowIssue> skippedPulled;
};

// The answer of one sync: whether the cycle ran to its end, and what it could not carry. A sync
// that ran to its end with changes refused is no success: they did not reach the backend.
struct SyncResult {
  bool completed = false;
  SyncReport report{};

  // Ran to its end, and the backend took every change.
  bool succeeded() const { return completed && report.refused.isEmpty() && report.failedTables.isEmpty(); }
  explicit operator bool() const { return succeeded(); }
  // "2 changes were refused: parties PA-1 (permission_denied); …", empty when none was.
  QString refusalSummary() const;
};

class SyncService final : public SyncRequests {
public:
  // Every member must outlive the service.
  struct Services {
    LocalStorageService& store;
    BackendClient& backend;
    TableGateway& tables;
    AuthService& auth;
    PermissionService& permissions;
    const MutationSession& session;
    const SyncFence& fence;
    SyncStateHooks& state;
    SyncResetSteps& reset;
    SyncSettingsSteps& settings;
    // Started at the end of every completed sync, an owner's or a staff session's; none: no
    // heartbeat.
    SlotHeartbeat* heartbeat = nullptr;
    // Called when the backend answered a staff session's call with the end of that session (its
    // credential revoked or expired, its user deactivated), with the reason; none: nothing.
    std::function<void(const QString& reason)> staffSessionEnded{};
  };

  explicit SyncService(Services services);
  ~SyncService() override;
  SyncService(const SyncService&) = delete;
  SyncService& operator=(const SyncService&) = delete;

  // One cycle for the owner, and what it could not carry. Never throws: a failure is printed and
  // answers a result that did not complete.
  Task<SyncResult> syncAndReport(QString ownerUid, bool forceFullPull = false);
  // The same, answering only whether the cycle ran to its end: for callers that need to know the
  // session still works (a sign-in, an access change), not whether the backend took every change.
  Task<bool> sync(QString ownerUid, bool forceFullPull = false);
  // Starts a sync of the owner without waiting for it.
  void requestSync(const QString& ownerUid) override;

  bool isSyncing() const { return running_ != nullptr; }
  // The report of the last sync that ran to its end.
  const SyncReport& lastReport() const { return lastReport_; }

private:
  struct Run;

  Task<> runFollowUp(std::shared_ptr<Run> ahead, std::shared_ptr<Run> followUp);
  Task<SyncResult> runInTurn(QString ownerUid, bool forceFullPull);
  Task<> execute(std::shared_ptr<Run> run, bool forceFullPull);
  // The cycle itself (sync_cycle.cpp); throws on failure.
  Task<bool> runCycle(QString ownerUid, bool forceFullPull, SyncReport* report);
  // A staff session's cycle (staff_cycle.cpp): it exchanges the owner's data through the
  // backend's functions, authorised by its session token; throws on failure.
  Task<bool> runStaffCycle(QString ownerUid, bool forceFullPull, SyncReport* report);

  Services services_;
  std::shared_ptr<Run> running_;
  std::shared_ptr<Run> followUp_;
  SyncReport lastReport_;
  // What the service's waits are bound to. Declared last, so it goes first: a wait still
  // pending when the service is destroyed abandons its chain instead of resuming into it.
  QObject context_;
};
