#include "sync/sync_service.h"

#include "async/signal_awaiter.h"
#include "async/spawn.h"
#include "sync/function_answer.h"
#include "sync/pinned_writer.h"

#include <QDebug>

struct SyncService::Run {
  QString ownerUid;
  SyncResult result;
  OneShotEvent done;
};

SyncService::SyncService(Services services) : services_(services) {}

SyncService::~SyncService() = default;

void SyncService::requestSync(const QString& ownerUid) { spawn(sync(ownerUid, false)); }

QString SyncResult::refusalSummary() const {
  if (report.refused.isEmpty()) return {};
  QStringList named;
  for (const SyncRowIssue& issue : report.refused) {
    const QString what = issue.key.isEmpty() ? issue.table : issue.table + QLatin1Char(' ') + issue.key;
    named.append(what + QStringLiteral(" (") + issue.reason + QLatin1Char(')'));
  }
  const qsizetype count = report.refused.size();
  const QString head = count == 1 ? QStringLiteral("1 change was refused: ")
                                  : QString::number(count) + QStringLiteral(" changes were refused: ");
  return head + named.join(QStringLiteral("; "));
}

Task<bool> SyncService::sync(QString ownerUid, bool forceFullPull) {
  co_return (co_await syncAndReport(std::move(ownerUid), forceFullPull)).completed;
}

Task<SyncResult> SyncService::syncAndReport(QString ownerUid, bool forceFullPull) {
  if (!forceFullPull && running_ && running_->ownerUid == ownerUid) {
    if (!followUp_ || followUp_->ownerUid != ownerUid) {
      followUp_ = std::make_shared<Run>();
      followUp_->ownerUid = ownerUid;
      spawn(runFollowUp(running_, followUp_));
    }
    const std::shared_ptr<Run> shared = followUp_;
    co_await shared->done.wait(&context_);
    co_return shared->result;
  }
  co_return co_await runInTurn(ownerUid, forceFullPull);
}

Task<> SyncService::runFollowUp(std::shared_ptr<Run> ahead, std::shared_ptr<Run> followUp) {
  co_await ahead->done.wait(&context_);
  // Out of the queue first: a request from now on queues behind whatever runs next.
  if (followUp_ == followUp) followUp_.reset();
  followUp->result = co_await syncAndReport(followUp->ownerUid, false);
  followUp->done.fire();
}

Task<SyncResult> SyncService::runInTurn(QString ownerUid, bool forceFullPull) {
  while (running_ && !running_->done.fired()) {
    const std::shared_ptr<Run> ahead = running_;
    co_await ahead->done.wait(&context_);
  }
  const auto run = std::make_shared<Run>();
  run->ownerUid = ownerUid;
  running_ = run;
  // The cycle runs on its own, so that a caller that stops waiting never leaves the service
  // marked busy.
  spawn(execute(run, forceFullPull));
  co_await run->done.wait(&context_);
  co_return run->result;
}

Task<> SyncService::execute(std::shared_ptr<Run> run, bool forceFullPull) {
  // A cycle whose chain is abandoned (something it awaited was destroyed, as at shutdown) still
  // ends its run, as failed: the callers waiting for it are never left suspended for ever.
  struct EndsRun {
    Run& run;
    ~EndsRun() { run.done.fire(); }
  } endsRun{*run};
  SyncReport report;
  std::optional<QString> sessionEnded;
  try {
    run->result.completed = co_await runCycle(run->ownerUid, forceFullPull, &report);
  } catch (const StaffSessionEndedError& ended) {
    qWarning().noquote() << QStringLiteral("SyncService: the staff session has ended → ") + errorText(ended);
    sessionEnded = ended.reason();
    run->result.completed = false;
  } catch (const SyncStopped& stopped) {
    qWarning().noquote() << "SyncService: sync stopped:" << stopped.message();
    run->result.completed = false;
  } catch (const std::exception& error) {
    qWarning().noquote() << QStringLiteral("SyncService: SYNC FAILED → ") + errorText(error);
    run->result.completed = false;
  }
  for (const SyncRowIssue& issue : report.refused + report.failedTables + report.skippedPulled)
    qWarning().noquote() << "SyncService: not synced:" << issue.table << issue.key << issue.reason;
  run->result.report = report;
  // Started before the callers learn the result, so that none of them writes on meanwhile.
  if (sessionEnded && services_.staffSessionEnded) services_.staffSessionEnded(*sessionEnded);
  lastReport_ = std::move(report);
  if (running_ == run) running_.reset();
  run->done.fire();
}
