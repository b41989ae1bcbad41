/*
 * Reduces a sale to one negative delta per item and sends them to the backend in a single call.
 * applyStockDeltas builds the list once and takes both the rows and the idempotency key from it,
 * so the key matches what is sent.
 */
#include "sync/stock_deltas.h"

#include "base/errors.h"
#include "remote/backend_client.h"
#include "sync/function_answer.h"
#include "sync/table_gateway.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

QList<StockDelta> stockDeltasOf(const Sale& sale) {
  QList<StockDelta> deltas;
  if (sale.deleted || !sale.stockApplied) return deltas;
  for (const SaleLine& line : sale.lines) {
    // Written as a negated test so that a NaN quantity is skipped too.
    if (!line.isSaved || line.deleted || line.isLoan || !(line.quantity > 0)) continue;
    const QString name = line.itemName.trimmed();
    if (name.isEmpty()) continue;
    auto entry = std::find_if(deltas.begin(), deltas.end(), [&](const StockDelta& d) { return d.itemName == name; });
    // Lines of 2 and 3 for one name start from 0 and end as a single delta of -5.
    if (entry == deltas.end()) entry = deltas.insert(deltas.end(), StockDelta{.itemName = name, .delta = 0});
    entry->delta -= line.quantity;
  }
  return deltas;
}

QJsonArray stockDeltaRows(const QList<StockDelta>& deltas) {
  QJsonArray rows;
  for (const StockDelta& d : deltas)
    rows.append(QJsonObject{{QStringLiteral("item_name"), d.itemName}, {QStringLiteral("delta"), d.delta}});
  return rows;
}

// The digest covers the rows in their order, so the same deltas listed in another order give
// another key.
QString stockDeltaKey(const QString& saleId, const QList<StockDelta>& deltas) {
  const QByteArray body = QJsonDocument(stockDeltaRows(deltas)).toJson(QJsonDocument::Compact);
  const QByteArray digest = QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex().left(32);
  return QStringLiteral("sale:") + saleId + QLatin1Char(':') + QString::fromLatin1(digest);
}

// Takes its arguments by value because the coroutine can suspend at the rpc and outlive the
// caller's objects.
Task<> TableGateway::applyStockDeltas(Sale sale, QString ownerUid) {
  const QList<StockDelta> deltas = stockDeltasOf(sale);
  if (deltas.isEmpty()) co_return;
  const QString name = QStringLiteral("apply_stock_deltas");
  QJsonObject params{{QStringLiteral("p_owner_uid"), ownerUid},
                     {QStringLiteral("p_deltas"), stockDeltaRows(deltas)},
                     {QStringLiteral("p_idempotency_key"), stockDeltaKey(sale.saleId, deltas)}};
  const QJsonValue answer = co_await client_->rpc(name, std::move(params));
  if (isSuccess(answer)) co_return;
  // Only an object can carry a reason; other failed answers get a fixed text.
  const QString reason = answer.isObject() ? reasonOf(answer.toObject()) : QStringLiteral("invalid response");
  throw StateError(name + QStringLiteral(" rejected: ") + reason);
}
