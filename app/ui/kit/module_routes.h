#pragma once

// The module pages the home page opens, by page key: "purchase", "sale", "items", "expense",
// "settings", "employee", "ledger". Each key has its first-load title; a key's page is offered
// once its page is built and registered here with a factory (one line per page), so a control
// for a module whose page does not exist is not shown.

#include <QHash>
#include <QSet>
#include <QString>
#include <functional>

class QWidget;

using ModulePageFactory = std::function<QWidget*()>;

class ModuleRoutes {
public:
  void add(const QString& pageKey, ModulePageFactory factory) { factories_.insert(pageKey, std::move(factory)); }
  bool has(const QString& pageKey) const { return factories_.contains(pageKey); }
  // The registered factory, or an empty one.
  ModulePageFactory factory(const QString& pageKey) const { return factories_.value(pageKey); }

  // The title of the loading overlay a page shows on its first opening; empty for an unknown key.
  static QString firstLoadTitle(const QString& pageKey);

private:
  QHash<QString, ModulePageFactory> factories_;
};

// The module pages opened since start-up or the last logout, shared by every home page the
// process shows. A page key keeps the page it was first opened with; every opening builds that
// page's screen afresh. Logout empties both.
class ModulePageCache {
public:
  // The key's page, taken from `routes` on its first request.
  ModulePageFactory pageFor(const QString& pageKey, const ModuleRoutes& routes);
  // Marks the key visited; true when it was not visited before.
  bool visit(const QString& pageKey);
  bool visited(const QString& pageKey) const { return visitedPages_.contains(pageKey); }
  void clear();

private:
  QHash<QString, ModulePageFactory> cachedPages_;
  QSet<QString> visitedPages_;
};
