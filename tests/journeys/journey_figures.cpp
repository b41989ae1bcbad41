#include "journey_figures.h"

#include "access/device_slot_service.h"
#include "access/permission_keys.h"
#include "journey_device.h"
#include "journey_ui.h"
#include "ui/home/overview_section.h"
#include "ui/home/profit_card.h"
#include "ui/home/stat_card.h"
#include "ui/ledger/ledger_figure_grid.h"
#include "ui/ledger/ledger_page.h"
#include "ui/shell/home_page.h"

#include <QJsonArray>

namespace {

QJsonObject journeyHomeFigures(HomePage& home) {
  QJsonObject figures;
  for (const StatCard* card : home.overview()->shownCards()) figures.insert(card->label(), card->valueText());
  if (home.profitCard()->isVisible())
    figures.insert(QStringLiteral("profit"), home.profitCard()->labelText() + QLatin1Char(' ') +
                                                 home.profitCard()->amountText());
  return figures;
}

// What the purchases brought into inventory and the sales took out, per product, from the records
// themselves rather than from the stock they moved.
QMap<QString, double> journeyBought(const AppState& state) {
  QMap<QString, double> bought;
  for (const Purchase& purchase : state.purchases)
    if (!purchase.deleted)
      for (const PurchaseLine& line : purchase.lines)
        if (!line.deleted && line.syncedToInventory) bought[line.product] += line.quantity;
  return bought;
}

QMap<QString, double> journeySold(const AppState& state) {
  QMap<QString, double> sold;
  for (const Sale& sale : state.sales)
    if (!sale.deleted)
      for (const SaleLine& line : sale.lines)
        if (!line.deleted && line.isSaved && !line.nonInventory) sold[line.itemName] += line.quantity;
  return sold;
}

// `readsPurchases`: the device holds the purchases (a staff member without the purchase module is
// sent none of them), so what came in can be told from them.
QJsonObject journeyStockFigures(const AppState& state, bool readsPurchases) {
  const QMap<QString, double> bought = journeyBought(state);
  const QMap<QString, double> sold = journeySold(state);
  QJsonObject stock;
  for (const Item& item : state.items) {
    if (item.deleted) continue;
    double batches = 0;
    for (const StockBatch& batch : state.stockBatches)
      if (!batch.deleted && batch.productName == item.name) batches += batch.remainingQuantity;
    QJsonObject held{{QStringLiteral("item"), item.quantity},
                     {QStringLiteral("batches"), batches},
                     {QStringLiteral("sold"), sold.value(item.name)},
                     {QStringLiteral("reserved"), state.saleOperations.reservedQuantityForPendingSales(item.name)}};
    if (readsPurchases) held.insert(QStringLiteral("bought"), bought.value(item.name));
    stock.insert(item.name, held);
  }
  return stock;
}

QJsonObject journeyBalances(AppState& state) {
  QJsonObject customers;
  for (const Customer& customer : state.customers)
    if (!customer.deleted)
      customers.insert(customer.name, state.customerPaymentOperations.computeCustomerBalance(customer.customerId));
  QJsonObject parties;
  for (const Party& party : state.parties)
    if (!party.deleted) parties.insert(party.name, state.partyBalanceBook.partyBalance(party.partyId));
  return {{QStringLiteral("customers"), customers}, {QStringLiteral("parties"), parties}};
}

QJsonArray journeyLedgerFigures(JourneyDevice& device) {
  LedgerPage& ledger = device.open<LedgerPage>(QStringLiteral("ledger"));
  journeyWaitFor([&ledger] { return !ledger.isBuilding(); }, QStringLiteral("the ledger to be made"));
  journeySettle();
  const QJsonArray shown = QJsonArray::fromStringList(ledger.summaryBar()->shownTexts());
  device.backHome();
  return shown;
}

}  // namespace

QJsonObject journeyFigures(JourneyDevice& device) {
  AppServices& services = device.services();
  QJsonObject figures = journeyBalances(services.state);
  figures.insert(QStringLiteral("home"), journeyHomeFigures(device.home()));
  figures.insert(QStringLiteral("stock"),
                 journeyStockFigures(services.state, !services.session.isStaffSession() ||
                                                         services.session.hasPermission(PermissionKeys::kPurchaseAccess)));
  int sales = 0;
  int walkIn = 0;
  for (const Sale& sale : services.state.sales) {
    if (sale.deleted) continue;
    ++sales;
    const QString customer = sale.customerId.value_or(QString()).trimmed();
    if (customer.isEmpty() || customer == QLatin1String("RETAIL")) ++walkIn;
  }
  figures.insert(QStringLiteral("sales"), sales);
  figures.insert(QStringLiteral("walkInSales"), walkIn);
  // Whether this device may write for its account, or another device holds the account's slot.
  figures.insert(QStringLiteral("slot"), slotStateName(services.deviceSlots.state()));
  int underReview = 0;
  for (const Sale& sale : services.state.sales)
    if (!sale.deleted && sale.reviewStatus != 0) ++underReview;
  figures.insert(QStringLiteral("salesUnderReview"), underReview);
  // The outbox and the ledger are a signed-in session's: before the sign-in there are none.
  // A staff session the backend ended leaves the store unbound before the books follow.
  if (services.state.boundUserId && services.store.currentOwnerUid()) {
    figures.insert(QStringLiteral("outbox"), int(services.store.loadOpenBusinessMutations().size()));
    // A staff member may have no ledger among their modules.
    if (device.home().findChild<QWidget*>(QStringLiteral("quickAction_ledger")) != nullptr)
      figures.insert(QStringLiteral("ledger"), journeyLedgerFigures(device));
  }
  return figures;
}
