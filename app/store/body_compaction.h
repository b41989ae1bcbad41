#pragma once

#include "store/sqlite_database.h"

#include <QStringList>
#include <cstdint>
#include <functional>

// Rewrites every stored body of the tables `tables` that is not in the form it is written in now
// (store/compact_body.h: compact from the table's dictionary, or plain when short) in that form,
// leaving the others as they are; a compact body that does not inflate is left too, for its reader
// to name the damage. It runs inside the caller's write
// transaction, so a file is converted whole or not at all. `progress` hears the rows done and the
// rows in all (once with none done, before the first change, then after each batch).
void compactStoredBodies(SqliteDatabase& database, const QStringList& tables,
                         const std::function<void(std::int64_t done, std::int64_t total)>& progress);
