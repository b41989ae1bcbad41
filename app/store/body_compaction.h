#pragma once

#include "store/sqlite_database.h"

#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

// The bodies of one table, and the fields its columns alone keep now (RecordSchema::columnOnly),
// which a body of an earlier layout still holds.
struct StoredBodies {
  QString table;
  QStringList columnOnlyFields;
};

// Rewrites every stored body of the tables that is not in the form it is written in now in that
// form (without the fields its table's columns alone keep; store/compact_body.h: compact from the
// table's dictionary, or plain when short), leaving the others as they are. A body that does not
// decode is left too, for its reader to name the damage. The fields taken out are only those the
// row's columns hold as well (the store writes both from one record), so every row reads as it did. It runs inside the
// caller's write transaction, so a file is converted whole or not at all. `progress` hears the
// rows done and the rows in all (once with none done, before the first change, then after each
// batch).
void compactStoredBodies(SqliteDatabase& database, const std::vector<StoredBodies>& tables,
                         const std::function<void(std::int64_t done, std::int64_t total)>& progress);
