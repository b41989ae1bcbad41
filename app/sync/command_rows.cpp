/*
 * Completes a customer payment's creation command with the stored payment row before it is sent,
 * and lets everything else through unchanged.
 */
#include "sync/command_rows.h"

#include "store/local_storage_service.h"
#include "sync/outbox_payload.h"
#include "sync/row_codec.h"

#include <QJsonDocument>
#include <QJsonObject>

BusinessMutationOutbox withStaffCommandRow(BusinessMutationOutbox command, LocalStorageService& store) {
  if (command.commandType != QStringLiteral("customer_payment.create")) return command;
  // Text that is not a JSON object parses to an empty object, so the payment id is empty and the
  // command goes back unchanged.
  const QJsonObject payload = QJsonDocument::fromJson(command.payloadJson.toUtf8()).object();
  if (payload.contains(QStringLiteral("customer_payment"))) return command;
  const QString paymentId = payload.value(QStringLiteral("paymentId")).toString();
  const std::optional<CustomerPaymentEntry> stored = store.getByKey<CustomerPaymentEntry>(paymentId);
  // Without a stored row the command goes as it is, and the backend answers for it.
  if (paymentId.isEmpty() || !stored) return command;
  command.payloadJson = withPayloadMember(command.payloadJson, QStringLiteral("customer_payment"), encodeRow(*stored));
  return command;
}
