#pragma once

#include "records/sale.h"
#include "sync/ordered_json.h"

#include <QString>

// The payload of a "sale.save" command, in this key order: "schema_version" 1, "operation"
// ("create" or "update"), "sale_id" and "client_sale_id", "receipt_no" and "client_receipt_no",
// "customer_id" (null when absent), "client_created_at" and "client_updated_at" (UTC ISO-8601)
// and "sale", the sale's whole backend row with its lines and payments.
OrderedJsonObject saleSaveMutationPayload(const Sale& sale, const QString& operation);
