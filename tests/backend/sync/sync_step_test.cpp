// A sync that carries a few changes on a device that has synced before costs what the changes
// cost, not what the shop holds: its pull is one call of the backend's change function, and the
// owner's party balances, which go as one whole set, are not sent again while they are unchanged.

#include "common/local_backend.h"
#include "common/run_task.h"
#include "common/cutting_proxy.h"
#include "sync_device.h"

#include <gtest/gtest.h>

namespace {

class SyncStep : public OwnerSyncTest {
protected:
  static PartyBalanceMap localBalances(Device& shop) { return shop.store().loadPartyBalances(); }
};

TEST_F(SyncStep, ASyncOfOneChangedRowNeedsNoTableSelectsAndNoUnchangedBalanceSet) {
  const struct {
    const char* name;
    const char* request;
  } cases[] = {
      {"a select of a business table", "GET /rest/v1/parties"},
      {"a select of an access table", "GET /rest/v1/role_permissions"},
      {"the commit horizon alone", "rpc/sync_horizon"},
      {"the owner's unchanged balance set", "rpc/replace_party_balance_entries"},
  };
  CuttingProxy proxy{QUrl(LocalBackend::shared().url)};
  auto shop = device(proxy.url());
  shop->writeParty(id("PA-0"), "Mill");
  shop->store().savePartyBalances({{id("PA-0"), 40.0}}, false);
  ASSERT_TRUE(shop->syncNow());
  int step = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString party = id("PA-step-") + QString::number(++step);
    shop->writeParty(party, QStringLiteral("Step party"));
    proxy.failRequests(c.request, CuttingProxy::Failure::ServerError);
    const SyncResult result = shop->syncNow();
    proxy.heal();
    EXPECT_TRUE(result) << result.refusalSummary().toStdString();
    EXPECT_EQ(proxy.failedRequests(), 0);
    auto reader = device();
    ASSERT_TRUE(reader->syncNow());
    EXPECT_TRUE(reader->parties().contains(party));
    EXPECT_EQ(localBalances(*reader), (PartyBalanceMap{{id("PA-0"), 40.0}}));
  }
}

}  // namespace
