#pragma once

#include "base/type_list.h"
#include "store/sqlite_database.h"

#include <QString>

// Creates the tables and indexes of the listed collections that do not exist yet, in list order.
template <class... R>
void createTables(SqliteDatabase& database, TypeList<R...> collections) {
  forEachType(collections, [&]<class Record>() {
    for (const QString& statement : Record::schema().ddl()) database.exec(statement);
  });
}

// Creates the missing tables of every collection of AllCollections, in its order. The caller
// runs it inside a write transaction.
void createCollectionTables(SqliteDatabase& database);
