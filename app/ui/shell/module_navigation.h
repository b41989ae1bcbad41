#pragma once

// Opens the module pages from the home page by page key. A page opens only once the user has
// chosen how to work and when the session has the module's access; its first opening (since
// start-up or the last logout) fades in behind the loading overlay, later ones show at once. The
// owner's settings are refreshed when stale. A page closing with the result "logout" logs out;
// any other result refreshes the home page.

#include <QObject>
#include <functional>

#include "async/task.h"
#include "ui/shell/shell_context.h"

class HomeSession;

class ModuleNavigation : public QObject {
  Q_OBJECT

public:
  // `context` and `session` must outlive this object; `refreshHome` rebuilds the home page.
  ModuleNavigation(ShellContext& context, HomeSession& session, std::function<void()> refreshHome,
                   QObject* parent = nullptr);

  // Starts opening the page (the route's result is handled when it closes).
  void navigateTo(const QString& pageKey);
  Task<> open(QString pageKey);

private:
  ShellContext& c_;
  HomeSession& session_;
  std::function<void()> refreshHome_;
};
