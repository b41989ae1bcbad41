/*
 * Carries one page opening from its checks to its result in a single coroutine, open(), which
 * navigateTo starts without waiting. A refused or unknown key ends it early; otherwise it stays
 * suspended at the push until the page closes, then logs out or refreshes the home page.
 */
#include "ui/shell/module_navigation.h"

#include "access/permission_modules.h"
#include "access/permission_service.h"
#include "async/spawn.h"
#include "state/cloud_settings.h"
#include "ui/kit/module_routes.h"
#include "ui/kit/navigator.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/shell/first_load_wrapper.h"
#include "flows/home_session.h"
#include "ui/kit/home_texts.h"

#include <QPointer>

using namespace std::chrono_literals;

ModuleNavigation::ModuleNavigation(ShellContext& context, HomeSession& session, std::function<void()> refreshHome,
                                   QObject* parent)
    : QObject(parent), c_(context), session_(session), refreshHome_(std::move(refreshHome)) {}

void ModuleNavigation::navigateTo(const QString& pageKey) {
  spawn([this, pageKey]() -> Task<> { co_await open(pageKey); });
}

Task<> ModuleNavigation::open(QString pageKey) {
  if (session_.loginRequired()) {
    c_.snackBars.showMessage(HomeTexts::kChooseHowToWork, 4s);
    co_return;
  }
  if (!PermissionModules::canAccessHomePage(pageKey, c_.services.permissions.state()->moduleAccesses)) {
    c_.snackBars.showMessage(HomeTexts::kNoAccess, 4s);
    co_return;
  }
  if (!c_.routes.has(pageKey)) co_return;  // no page for the key in this application: nothing to open
  // Started without waiting, so the page does not open later because of the refresh.
  spawn(c_.services.cloudSettings.refreshSettingsFromCloudIfStale());
  // Counted only after the checks, so a refused attempt does not use up the first visit.
  const bool firstVisit = c_.pageCache.visit(pageKey);

  QWidget* page = c_.pageCache.pageFor(pageKey, c_.routes)();
  PageTransition transition{0ms, 150ms};
  if (firstVisit) {
    Navigator& navigator = c_.navigator;
    page = new FirstLoadWrapper(pageKey, page, c_.motion, [&navigator] { navigator.pop(); });
    transition = PageTransition::fade(200ms, 150ms);
  }
  // This object may be destroyed while the page is open, so its members are used afterwards only
  // if it still lives.
  QPointer<ModuleNavigation> self(this);
  const QVariant result = co_await c_.navigator.push(page, transition);
  if (!self) co_return;
  // A page closed by a plain Back gives an empty result and takes the refresh branch.
  if (result.typeId() == QMetaType::QString && result.toString() == QStringLiteral("logout")) {
    co_await session_.handleLogout();
  } else {
    refreshHome_();
  }
}
