#pragma once

// The sale row's fields, declared once (RowFieldTable): what each shows of a stored sale line,
// stores in the line a save builds, compares with the stored line and counts as typed, and its box
// on the row editor (SaleRowEditor).

#include "records/sale_line.h"
#include "ui/kit/row_fields.h"
#include "ui/sales/sale_card_rules.h"

const RowFieldTable<SaleRow, SaleLine>& saleRowFields();
