#pragma once

#include "store/sqlite_database.h"

#include <QStringList>
#include <cstdint>
#include <functional>

// Rewrites every plain stored body of the tables `tables` that is written compact now in the
// compact form (store/compact_body.h), leaving the others as they are. It runs inside the caller's write
// transaction, so a file is converted whole or not at all. `progress` hears the rows done and the
// rows in all (once with none done, before the first change, then after each batch).
void compactStoredBodies(SqliteDatabase& database, const QStringList& tables,
                         const std::function<void(std::int64_t done, std::int64_t total)>& progress);
