// A device that holds nothing of its own takes the owner's data without sending any of it back,
// and without emptying the owner's party balances, which go to the backend as one whole set.

#include "common/local_backend.h"
#include "common/run_task.h"
#include "common/cutting_proxy.h"
#include "sync_device.h"

#include <QUuid>
#include <gtest/gtest.h>

namespace {

TEST(FreshDevice, TakesTheOwnersDataAndSendsNoneOfItBack) {
  ASSERT_TRUE(LocalBackend::shared().isRunning()) << LocalBackend::shared().error.toStdString();
  const QString password = QStringLiteral("pass-word-fresh");
  const QString email = signUpNewOwner(password);
  const QString partyId = QStringLiteral("PA-") + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);

  Device first(LocalBackend::shared().url, email, password);
  first.writeParty(partyId, QStringLiteral("Mill"));
  first.store().savePartyBalances({{partyId, 250.0}}, false);
  ASSERT_TRUE(first.syncNow());

  // Any business row sent back would fail the sync.
  CuttingProxy proxy{QUrl(LocalBackend::shared().url)};
  proxy.failRequests("POST /rest/v1/parties", CuttingProxy::Failure::ServerError);
  Device fresh(proxy.url(), email, password);
  ASSERT_TRUE(fresh.syncNow());
  EXPECT_EQ(proxy.failedRequests(), 0);
  EXPECT_EQ(fresh.parties().value(partyId), QStringLiteral("Mill"));

  const QList<PartyBalanceEntry> backendBalances =
      runTask(first.tables().pullPartyBalanceEntries(first.owner, SyncCursorStore::epoch()));
  ASSERT_EQ(backendBalances.size(), 1);
  EXPECT_EQ(backendBalances.first().balance, 250.0);
  ASSERT_EQ(fresh.store().loadAllPartyBalanceEntriesForSync().size(), 1);
}

}  // namespace
