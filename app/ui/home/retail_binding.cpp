/*
 * Passes on the bound customer id only when it is set and not empty; a standard exception from the
 * lookup is swallowed and gives the same empty result as a missing record.
 */
#include "ui/home/retail_binding.h"

#include "store/local_storage_service.h"

std::optional<QString> readRetailBinding(LocalStorageService& store, const QString& userId) {
  try {
    const std::optional<AppUser> user = store.getAppUserById(userId);
    if (user && user->retailCustomerId && !user->retailCustomerId->isEmpty()) return user->retailCustomerId;
  } catch (const std::exception&) {
    // No readable record: the normal home stays.
  }
  return std::nullopt;
}
