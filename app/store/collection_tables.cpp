/*
 * Applies the table-creating template to the full list of collections.
 */
#include "store/collection_tables.h"

#include "records/all_collections.h"

void createCollectionTables(SqliteDatabase& database) { createTables(database, AllCollections{}); }
