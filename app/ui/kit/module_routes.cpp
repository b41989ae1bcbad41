/*
 * Names the module pages and remembers which were opened: pageFor() copies a key's factory out of
 * the routes on the first request and serves that copy afterwards, while visit() separately tracks
 * first openings until clear() forgets both.
 */
#include "ui/kit/module_routes.h"

QString ModuleRoutes::firstLoadTitle(const QString& pageKey) {
  static const QHash<QString, QString> titles{
      {QStringLiteral("purchase"), QStringLiteral("Purchase")}, {QStringLiteral("sale"), QStringLiteral("Sale")},
      {QStringLiteral("items"), QStringLiteral("Items")},       {QStringLiteral("expense"), QStringLiteral("Expenses")},
      {QStringLiteral("settings"), QStringLiteral("Settings")}, {QStringLiteral("employee"), QStringLiteral("Staff")},
      {QStringLiteral("ledger"), QStringLiteral("Ledger")}};
  return titles.value(pageKey);
}

ModulePageFactory ModulePageCache::pageFor(const QString& pageKey, const ModuleRoutes& routes) {
  auto found = cachedPages_.find(pageKey);
  // A key already cached ignores later changes to `routes` until clear().
  if (found == cachedPages_.end()) found = cachedPages_.insert(pageKey, routes.factory(pageKey));
  return found.value();
}

bool ModulePageCache::visit(const QString& pageKey) {
  if (visitedPages_.contains(pageKey)) return false;
  visitedPages_.insert(pageKey);
  return true;
}

void ModulePageCache::clear() {
  cachedPages_.clear();
  visitedPages_.clear();
}
