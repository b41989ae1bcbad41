/*
 * Puts the shell together and carries it from the splash to the first real page. The constructor
 * makes the shared parts, fills the module routes and pushes the splash; start() then runs the
 * start-up and goes on to either the splash's sequence or the failure screen. Pages reach the
 * shared parts through the one ShellContext held here. Navigation goes through the navigator, with
 * the lock gate asked first on a back request.
 */
#include "ui/shell/shell_root.h"

#include "access/app_lock_controller.h"
#include "async/spawn.h"
#include "base/errors.h"
#include "flows/jameel_font_service.h"
#include "flows/start_up.h"
#include "state/app_state.h"
#include "ui/access/access_denied_page.h"
#include "ui/access/app_lock_gate.h"
#include "ui/access/qr_scanner_page.h"
#include "ui/kit/dialog_presenter.h"
#include "ui/kit/navigator.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/kit/theme.h"
#include "ui/shell/screen_rules.h"
#include "ui/shell/home_page.h"
#include "ui/shell/module_pages.h"
#include "ui/shell/splash_screen.h"
#include "ui/shell/splash_sequence.h"
#include "ui/shell/start_failure_screen.h"

#include <QApplication>
#include <QDebug>
#include <QPointer>
#include <QVBoxLayout>
#include <QWindow>

// The order of the steps matters: the context holds references to the navigator, the dialogs and
// the snack bars, so those are made before it, and the module pages take the context, so they are
// added after it.
ShellRoot::ShellRoot(ShellServices services, UiMotion motion, QWidget* parent, DialogResponder* responder)
    : QWidget(parent), services_(services), lifecycle_(services) {
  setObjectName(QStringLiteral("merovaneRoot"));
  setWindowTitle(QStringLiteral("Merovane"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  navigator_ = new Navigator(motion, this);
  layout->addWidget(navigator_);
  // The first page (home, or a start-up screen) uses none of what the other pages build to find
  // and offer records: once they are all left, it goes, and the next page to need it makes it.
  connect(navigator_, &Navigator::backToFirstPage, this, [this] { services_.state.letGoOfPageCaches(); });
  dialogs_ = new DialogPresenter(this, responder, this);
  snackBars_ = new SnackBarHost(this);
  keepContentAboveMessages(*snackBars_, *layout);
  context_ = std::make_unique<ShellContext>(ShellContext{.services = services_,
                                                         .navigator = *navigator_,
                                                         .dialogs = *dialogs_,
                                                         .snackBars = *snackBars_,
                                                         .routes = routes_,
                                                         .pageCache = pageCache_,
                                                         .motion = motion,
                                                         .staffSignInPage = [this] { return makeStaffSignInPage(); }});
  // The context refers to routes_ rather than copying it, so pages added now, or later through
  // routes(), are seen by every screen that uses the context.
  addModulePages(routes_, *context_);
  lifecycleWatcher_ = new LifecycleWatcher(lifecycle_, this);
  // Over every page: the lock screen covers the navigator while the application is locked.
  lockGate_ = new AppLockGate(services_.appLock, services_.auth, services_.state, *dialogs_, *navigator_, this);
  Theme::applyFollowing(*qApp, services_.state.fontSettingsNotifier, services_.fonts.isLoaded, ScreenRules::all(),
                        this);
  // splash_ is a QPointer and turns null when the page is destroyed, so later uses can tell
  // whether it is still there.
  splash_ = new SplashScreen;
  spawn(navigator_->push(splash_));
}

ShellRoot::~ShellRoot() = default;

void ShellRoot::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The window handle is null until the native window exists, which is too early in the
  // constructor. This runs on each show, not only the first.
  lifecycleWatcher_->watchWindow(window()->windowHandle());
}

Task<> ShellRoot::start() {
  // The root may be destroyed while the start-up is awaited. The coroutine would then resume with
  // a dangling `this`, so `self` is checked before any member is touched again.
  QPointer<ShellRoot> self(this);
  std::optional<QString> failure;
  try {
    Task<> startingUp = runStartUp({.state = services_.state,
                                    .store = services_.store,
                                    .env = services_.env,
                                    .auth = services_.auth,
                                    .signIn = services_.signIn,
                                    .permissions = services_.permissions,
                                    .permissionRealtime = services_.permissionRealtime,
                                    .sync = services_.sync,
                                    .appLockStore = services_.appLockStore,
                                    .appLock = services_.appLock,
                                    .fonts = services_.fonts});
    co_await std::move(startingUp);
  } catch (const std::exception& error) {
    // Only the text is kept here, in the coroutine's own frame, so that the single check of `self`
    // below covers success and failure alike.
    failure = errorText(error);
  }
  if (!self) co_return;
  if (failure) {
    qDebug().noquote() << QStringLiteral("UNCAUGHT ZONE ERROR: ") + *failure;
    showStartFailure(*failure);
    co_return;
  }
  // If the splash has gone by now, splash_ gives null and the sequence ends after its first step,
  // without opening home.
  co_await runSplashSequence(context_.get(), splash_);
}

void ShellRoot::showLayoutProgress(const LayoutProgress& progress) {
  // Progress that arrives once the splash is gone is dropped.
  if (splash_) splash_->showLayoutProgress(progress);
}

void ShellRoot::showStartFailure(const QString& reason) {
  spawn(navigator_->pushAndRemoveAll(new StartFailureScreen(reason)));
}

// The default for the context's staffSignInPage, which setStaffSignInPage() can replace. Each call
// makes a new page without a parent, for the caller to place.
QWidget* ShellRoot::makeStaffSignInPage() {
  auto* page = new QRScannerPage({.claim = services_.credentialClaim,
                                  .permissions = services_.permissions,
                                  .state = services_.state,
                                  .signIn = services_.signIn,
                                  .sync = services_.sync,
                                  .permissionRealtime = services_.permissionRealtime});
  // A staff session is ready: a fresh home page takes the place of every page.
  connect(page, &QRScannerPage::signedIn, this,
          [this] { spawn(navigator_->pushAndRemoveAll(new HomePage(*context_, std::nullopt))); });
  connect(page, &QRScannerPage::closeRequested, this, [this, page] {
    // Pops only while this page is on top. A second close request, arriving after the page has
    // left the top, would otherwise take away the page beneath it.
    if (navigator_->top() == page) navigator_->pop();
  });
  return page;
}

void ShellRoot::openAccessDenied() {
  auto* page = new AccessDeniedPage;
  connect(page, &AccessDeniedPage::goBackRequested, this, [this, page] {
    if (navigator_->top() == page) navigator_->pop();
  });
  spawn(navigator_->push(page));
}

Task<bool> ShellRoot::back() {
  // The lock is asked first, so a back request made while locked cannot change the pages under the
  // lock screen.
  if (lockGate_->consumesBack()) co_return true;
  co_return co_await navigator_->back();
}
