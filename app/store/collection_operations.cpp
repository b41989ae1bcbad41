// StoreCore's operations over one collection, compiled here once for every collection of the
// local database; every other file sees only their declarations (store_core.h).

#include "store/store_core_templates.h"

#define MEROVANE_DEFINE_STORE_OPERATIONS(R) MEROVANE_STORE_OPERATIONS(template, R)
MEROVANE_FOR_EACH_COLLECTION(MEROVANE_DEFINE_STORE_OPERATIONS)
