/*
 * Holds one shared instance whose two caches are emptied together.
 */
#include "services/batch_query_service.h"

BatchQueryService& BatchQueryService::instance() {
  static BatchQueryService service;
  return service;
}

void BatchQueryService::clearAllCaches() {
  batchesByQuery_.clear();
  loadTimeByQuery_.clear();
}
