#pragma once

// Wraps a whole page that only some sessions may open. On opening it asks the permission service
// once to pick up access changes stored since the session began (a guest session has none) and
// shows a progress indicator until then; afterwards it follows every published state: the page
// while the session holds any of the keys, the access-denied page otherwise. A page whose key is
// withdrawn while it is open turns into the denial at once.
//
// A failed reload is not reported as a message: only the account owner still gets the page (when
// the current keys allow it); any other session is denied, since its keys may be out of date.

#include "ui/access/permission_gate_rules.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class AccessDeniedPage;
class PermissionService;
class QStackedLayout;

class PermissionGuard : public QWidget {
  Q_OBJECT
public:
  // Takes `page` as its own. `permissions` must outlive the guard.
  PermissionGuard(PermissionService& permissions, QList<QString> keys, QWidget* page, QWidget* parent = nullptr);

  GuardShows shows() const { return shows_; }
  QWidget* page() const { return page_; }

signals:
  // The denial's "Go Back": the guarded page's route is to be closed.
  void closeRequested();

private:
  void runInitialReload();
  void follow();

  PermissionService& permissions_;
  const QList<QString> keys_;
  GuardInput input_;
  GuardShows shows_ = GuardShows::progress;
  QStackedLayout* stack_ = nullptr;
  QWidget* progress_ = nullptr;
  QWidget* page_ = nullptr;
  AccessDeniedPage* denied_ = nullptr;
};

// `page` behind a guard of `keys`: `close` runs when the page asks to close (its Back) and on the
// denial's Go Back. The guard is what the route shows.
template <class GuardedPage>
PermissionGuard* guardedPage(PermissionService& permissions, QList<QString> keys, GuardedPage* page,
                             std::function<void()> close) {
  auto* guard = new PermissionGuard(permissions, std::move(keys), page);
  QObject::connect(page, &GuardedPage::closeRequested, guard, close);
  QObject::connect(guard, &PermissionGuard::closeRequested, guard, close);
  return guard;
}
