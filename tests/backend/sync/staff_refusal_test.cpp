// A staff user's edit that the backend refuses: the sync that met the refusal names it and leaves
// the edit on the device, shown refused (its command conflicted with the reason); the next sync
// brings the sale back to the backend's copy, so the device does not keep for good a change the
// owner's books never hold.

#include "staff_sync_fixture.h"

#include "common/cutting_proxy.h"

#include "access/permission_keys.h"
#include "records/business_mutation_outbox.h"
#include "state/app_state.h"

#include <QTest>

namespace {

class StaffRefusal : public StaffSyncFixture {
protected:
  static double heldQuantity(Device& device, const QString& saleId) {
    for (const Sale& sale : std::as_const(device.services().state.sales))
      if (sale.saleId == saleId) return sale.lines.value(0).quantity;
    return -1;
  }
  double backendQuantity(const QString& saleId) {
    for (const Sale& sale : runTask(owner_->tables().pullChanged<Sale>(owner_->owner, QString())))
      if (sale.saleId == saleId) return sale.lines.value(0).quantity;
    return -1;
  }
  static SyncResult syncAtRest(Device& device) {
    AppServices& app = device.services();
    const SyncResult result = runTask(app.sync.syncAndReport(device.owner, false), 60000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !app.sync.isSyncing(); }, 60000));
    return result;
  }
};

TEST_F(StaffRefusal, ARefusedSaleEditIsShownRefusedThenTheSaleTakesTheBackendsCopy) {
  CuttingProxy proxy{QUrl(LocalBackend::shared().url)};
  auto till = staffDevice(proxy.url());
  ASSERT_TRUE(till->syncNow(true));
  AppState& staff = till->services().state;
  staff.bindUser(till->userId, false);
  runTask(staff.refreshLocalState());

  const Sale sale = oneLineSale("SA-1", QStringLiteral("Tea"), 2, true);
  runTask(staff.saleOperations.addSale(sale));
  ASSERT_TRUE(syncAtRest(*till));

  // The owner narrows the role on the backend to viewing sales. The staff device takes the change
  // in with its next sync but keeps the permissions it built (the role's version did not move), so
  // its edit goes out and the backend refuses it.
  RolePermission link =
      RolePermission::create(PermissionKeys::kSalesView, PermissionKeys::kSalesView, *roleId_, owner_->owner);
  owner_->store().upsertRolePermission(link);
  ASSERT_TRUE(owner_->syncNow());
  ASSERT_TRUE(syncAtRest(*till));

  // The sync the edit asks for cannot reach the backend; the next one meets the refusal.
  proxy.failRequests("rpc/apply_mutation", CuttingProxy::Failure::DroppedConnection);
  Sale edited = staff.sales.at(0);
  edited.lines[0].quantity = 5;
  runTask(staff.saleOperations.addSale(edited));
  EXPECT_FALSE(syncAtRest(*till));
  proxy.heal();

  const SyncResult refused = syncAtRest(*till);
  EXPECT_TRUE(refused.completed);
  EXPECT_FALSE(refused) << "a sync whose change was refused is no success";
  EXPECT_TRUE(refused.refusalSummary().startsWith(QStringLiteral("1 change was refused: sale.save ")))
      << refused.refusalSummary().toStdString();
  EXPECT_TRUE(refused.refusalSummary().contains(QStringLiteral("permission_denied")));
  EXPECT_EQ(heldQuantity(*till, sale.saleId), 5) << "the refused edit must stay in view with its refusal";
  ASSERT_EQ(refused.report.refused.size(), 1);
  const QString command = refused.report.refused[0].key;
  const auto isRefusedEdit = [&] {
    const std::optional<BusinessMutationOutbox> row = till->store().getByKey<BusinessMutationOutbox>(command);
    return row && row->commandType == QStringLiteral("sale.save") &&
           row->status == BusinessMutationStatus::conflicted &&
           row->errorMessage == QStringLiteral("permission_denied");
  };
  EXPECT_TRUE(isRefusedEdit()) << "the refusal is not on record";
  EXPECT_EQ(backendQuantity(sale.saleId), 2);

  // The next sync gives the sale the backend's copy back; the refusal stays on record.
  syncAtRest(*till);
  EXPECT_EQ(heldQuantity(*till, sale.saleId), 2) << "the refused edit stayed on the staff device";
  EXPECT_EQ(till->store().getByKey<Sale>(sale.saleId)->lines.value(0).quantity, 2);
  EXPECT_EQ(backendQuantity(sale.saleId), 2);
  EXPECT_TRUE(isRefusedEdit());
  EXPECT_EQ(till->store().loadOpenBusinessMutations().size(), 0);
}

}  // namespace
