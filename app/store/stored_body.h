#pragma once

#include "store/sqlite_database.h"

#include <QCborValue>
#include <QString>

// The body of the row `row` stands on (a row of "id", "data" and, for a collection with a
// business key, the key): its CBOR map. A body that does not decode as a map is a StoreError
// naming the collection and the row's key (or local id), never a blank record.
QCborValue storedBody(const SqlStatement& row, const QString& collection);
