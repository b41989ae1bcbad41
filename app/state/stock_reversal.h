#pragma once

#include "records/stock_movement.h"

// A new journal entry that undoes `entry`: the same source, line, item, batch, cost and price,
// the quantity as a positive number, naming the entry it reverses. The caller sets the note, and
// the id when it must be one every device makes alike.
StockMovement reversalOf(const StockMovement& entry);
