#pragma once

#include <QString>
#include <optional>

// The payload of a stored command as it is sent to the backend: the stored JSON object with the
// staff session's token added as its last key "qr_token" (when there is a token that is not
// empty). The token is added only here, when the row is sent: it is never stored in the outbox.
// Text that is not a JSON object is sent as it stands.
QString payloadForSending(const QString& storedPayloadJson, const std::optional<QString>& staffToken);
