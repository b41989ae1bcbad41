#pragma once

// The business state over a real store in a temporary folder, with its mutation engine; the
// session, permissions, synchronisation, backend probe and settings push are answered by the test.

#include "async/awaiters.h"
#include "base/errors.h"
#include "state/app_state.h"
#include "unit/sync/engine_fixture.h"

#include <QSet>
#include <QStringList>
#include <chrono>
#include <memory>

class StateTest : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    state = std::make_unique<AppState>(AppState::Services{store(), *engine, session, sync, probe, scopeSettings, push});
  }
  void TearDown() override {
    state.reset();
    EngineTest::TearDown();
  }

  // Records the name of every counter raised, in order.
  void watchCounters() {
    const std::pair<ChangeCounter*, const char*> counters[] = {{&state->partiesVersion, "parties"},
                                                               {&state->purchasesVersion, "purchases"},
                                                               {&state->salesVersion, "sales"},
                                                               {&state->itemsVersion, "items"},
                                                               {&state->customerItemPricesVersion, "prices"},
                                                               {&state->customersVersion, "customers"},
                                                               {&state->expensesVersion, "expenses"},
                                                               {&state->employeesVersion, "employees"}};
    for (const auto& [counter, name] : counters) {
      const QString label = QString::fromLatin1(name);
      counter->addListener(nullptr, [this, label] { raised << label; });
    }
  }

  // Stores a party of `owner` directly, as a synchronisation would.
  Party storeParty(const QString& owner, const QString& id) {
    store().setScope(owner);
    QList<Party> rows{Party::create(QStringLiteral("Party ") + id, QString(), id)};
    store().saveParties(rows);
    return rows[0];
  }

  // The stored journal entries of a source that no reversal undoes (reversals themselves left out).
  QList<StockMovement> openJournalEntries(const QString& sourceId) {
    const QList<StockMovement> journal = store().loadStockMovements();
    QSet<QString> reversed;
    for (const StockMovement& entry : journal)
      if (entry.type == StockMovementType::reversal) reversed.insert(entry.reversesMovementId);
    QList<StockMovement> open;
    for (const StockMovement& entry : journal)
      if (entry.sourceId == sourceId && entry.type != StockMovementType::reversal &&
          !reversed.contains(entry.movementId))
        open.append(entry);
    return open;
  }

  // The error message of a refused task, or "" when it succeeded.
  template <class T>
  static QString refusedMessage(Task<T> task) {
    try {
      runTask(std::move(task));
    } catch (const AppError& error) {
      return error.message();
    }
    return QString();
  }

  // Runs the event loop for a while, so that spawned work gets on.
  static void settle(std::chrono::milliseconds time) { runTask(pause(time)); }
  static Task<> pause(std::chrono::milliseconds time) { co_await delay(time); }

  FakeOwnedDataProbe probe;
  CountingScopeSettings scopeSettings;
  CountingPush push;
  std::unique_ptr<AppState> state;
  QStringList raised;
};
