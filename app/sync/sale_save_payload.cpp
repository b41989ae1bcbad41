/*
 * Builds the command payload by lifting the sale's identifying fields to the top level and nesting
 * the complete row from encodeRow under "sale". The order of the inserts is the key order that the
 * header promises.
 */
#include "sync/sale_save_payload.h"

#include "sync/row_codec.h"

OrderedJsonObject saleSaveMutationPayload(const Sale& sale, const QString& operation) {
  OrderedJsonObject payload;
  payload.insert(QStringLiteral("schema_version"), 1);
  payload.insert(QStringLiteral("operation"), operation);
  // Both id keys carry the same saleId, as both receipt keys below carry the same number.
  payload.insert(QStringLiteral("sale_id"), sale.saleId);
  payload.insert(QStringLiteral("client_sale_id"), sale.saleId);
  payload.insert(QStringLiteral("receipt_no"), qint64(sale.receiptNo));
  payload.insert(QStringLiteral("client_receipt_no"), qint64(sale.receiptNo));
  // A default-constructed QJsonValue is null, so the key stays present for a sale without a
  // customer.
  payload.insert(QStringLiteral("customer_id"), sale.customerId ? QJsonValue(*sale.customerId) : QJsonValue());
  payload.insert(QStringLiteral("client_created_at"), sale.createdAt.toUtcIso8601String());
  payload.insert(QStringLiteral("client_updated_at"), sale.updatedAt.toUtcIso8601String());
  payload.insert(QStringLiteral("sale"), encodeRow(sale));
  return payload;
}
