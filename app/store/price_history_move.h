#pragma once

#include "store/sqlite_database.h"

#include <cstdint>
#include <functional>

// Moves every item's price history out of its stored body into the table of price histories
// (store/item_price_history_table.h), creating the table: each history whole, its entries in their
// order, each body rewritten without it in the form it is written in now, and the items packed
// again so that the file is no larger than one written so. A body that does not decode is
// left as it is, for its reader to name the damage. It runs inside the caller's write
// transaction, so a file is converted whole or not at all. `progress` hears the items done and
// the items in all (once with none done, before the first change, then after each batch).
void movePriceHistoriesApart(SqliteDatabase& database,
                             const std::function<void(std::int64_t done, std::int64_t total)>& progress);
