#pragma once

#include <QJsonValue>
#include <QString>
#include <optional>

// The payload of a stored command as it is sent to the backend: the stored JSON object with the
// staff session's token added as its last key "qr_token" (when there is a token that is not
// empty). The token is added only here, when the row is sent: it is never stored in the outbox.
// Text that is not a JSON object is sent as it stands.
QString payloadForSending(const QString& storedPayloadJson, const std::optional<QString>& staffToken);

// `payloadJson` with `key` added as its last member, the other members kept as they stand. Text
// that is not a JSON object is returned unchanged.
QString withPayloadMember(const QString& payloadJson, const QString& key, const QJsonValue& value);
