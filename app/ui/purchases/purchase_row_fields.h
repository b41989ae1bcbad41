#pragma once

// The purchase row's fields, declared once (RowFieldTable): what each shows of a stored purchase
// line, stores back, compares and counts as typed, its box on the row card and its figure on a
// folded row.

#include "records/purchase.h"
#include "ui/kit/row_fields.h"
#include "ui/purchases/purchase_sheet_rules.h"

using PurchaseRowField = RowField<SheetRow, PurchaseLine>;

const RowFieldTable<SheetRow, PurchaseLine>& purchaseRowFields();
