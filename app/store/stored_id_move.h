#pragma once

#include "store/sqlite_database.h"

#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

// The columns of one table that may hold ids (every column but the local id and the body).
struct IdColumns {
  QString table;
  QStringList columns;
};

// Rewrites every id the tables' columns hold as text in the form the application makes ids in as
// its 16 bytes, and every text that begins with one and a colon as those bytes and the rest
// (store/stored_id.h), the form every later write binds them in; every other value is
// left as it is. It runs inside the caller's write transaction, so a file is converted whole or
// not at all. `progress` hears the rows done and the rows in all (once with none done, before the
// first change, then after each table).
void storeIdsAsBytes(SqliteDatabase& database, const std::vector<IdColumns>& tables,
                     const std::function<void(std::int64_t done, std::int64_t total)>& progress);
