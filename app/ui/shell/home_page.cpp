/*
 * Assembles the home page from the bar, a few strips, a scrolling body and a sign-in overlay, and
 * keeps them in step with one HomeSession. Sync, logout and sign-in start coroutines on the
 * session; its changed signal calls refresh(), which pushes the current state back into the parts.
 * The body has a normal and a retail form, and the signed-in user's retail binding decides which
 * one shows. The constructor builds the parts before it starts the session, because refresh() uses
 * them without null checks.
 */
#include "ui/shell/home_page.h"

#include "access/auth_service.h"
#include "access/permission_keys.h"
#include "async/spawn.h"
#include "state/app_state.h"
#include "store/local_storage_service.h"
#include "ui/fonts/font_download_progress_bar.h"
#include "flows/jameel_font_service.h"
#include "ui/kit/dialog_presenter.h"
#include "ui/kit/module_routes.h"
#include "ui/kit/navigator.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/access/permission_gate.h"
#include "ui/home/home_heading.h"
#include "ui/home/overview_section.h"
#include "ui/home/profit_card.h"
#include "ui/home/recent_activity_widget.h"
#include "ui/home/retail_binding.h"
#include "ui/home/retail_home.h"
#include "ui/shell/device_slot_banner.h"
#include "ui/shell/home_app_bar.h"
#include "ui/shell/home_layout_rules.h"
#include "ui/kit/home_texts.h"
#include "ui/kit/logout_question.h"
#include "ui/shell/login_card.h"
#include "ui/shell/module_navigation.h"
#include "ui/shell/quick_actions_grid.h"
#include "ui/shell/storage_room_banner.h"
#include "ui/shell/welcome_banner.h"
#include "ui/users/access_routes.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/keyboard_rules.h"
#include "ui/kit/surface_roles.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {

const QString kContact = QStringLiteral("Merovane Support: +1 555 0100");
const QString kCredit = QStringLiteral("Merovane — bookkeeping for traders and small factories");

}  // namespace

HomePage::HomePage(ShellContext& context, std::optional<QString> updatedTo, QWidget* parent)
    : Page(parent), c_(context), updatedTo_(std::move(updatedTo)) {
  setObjectName(QStringLiteral("homePage"));
  setSurfaceRole(this, SurfaceRole::page);
  // The page cache is captured by reference, so it must outlive the session.
  session_ = new HomeSession({.state = c_.services.state,
                              .auth = c_.services.auth,
                              .signIn = c_.services.signIn,
                              .sync = c_.services.sync},
                             [&pages = c_.pageCache] { pages.clear(); }, this);
  navigation_ = new ModuleNavigation(
      c_, *session_, [this] { refresh(); }, this);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // The route table is asked once, here, which of the optional buttons to build, so both routes
  // must be registered before the page is made.
  appBar_ = new HomeAppBar(c_.services.state, c_.services.env,
                           {.settings = c_.routes.has(QStringLiteral("settings")),
                            .approvals = c_.routes.has(AccessRoutes::kApprovals)},
                           this);
  connect(appBar_, &HomeAppBar::approvalsRequested, this, [this] {
    // Open to any owner session, whatever its modules: the bar offers it only there.
    if (const ModulePageFactory page = c_.routes.factory(AccessRoutes::kApprovals)) spawn(c_.navigator.push(page()));
  });
  connect(appBar_, &HomeAppBar::recentActivityRequested, this, &HomePage::scrollToRecent);
  connect(appBar_, &HomeAppBar::syncRequested, this,
          [this] { spawn([this]() -> Task<> { co_await session_->onRefresh(); }); });
  connect(appBar_, &HomeAppBar::settingsRequested, this,
          [this] { navigation_->navigateTo(QStringLiteral("settings")); });
  connect(appBar_, &HomeAppBar::logoutRequested, this,
          [this] { spawn([this]() -> Task<> { co_await confirmLogout(); }); });
  column->addWidget(appBar_);
  // Between the bar and the body stand the page's strips (device slot, room, font download); the body
  // is always the column's last widget and takes the remaining height.
  auto* slotBanner = new DeviceSlotBanner(c_.services.deviceSlots, this);
  // The result of a reclaim takes the same path to the snack bar as the session's own notices.
  connect(slotBanner, &DeviceSlotBanner::reclaimed, this, [this](const QString& message, bool success) {
    showNotice(message, success ? HomeSession::NoticeTone::success : HomeSession::NoticeTone::failure,
               std::chrono::seconds(4));
  });
  column->addWidget(slotBanner);
  roomBanner_ = new StorageRoomBanner(c_.services.state, this);
  column->addWidget(roomBanner_);
  column->addWidget(new FontDownloadProgressBar(c_.services.fonts.progress, this));
  column->addWidget(buildBody(), 1);

  // The login overlay: a barrier that a click does not dismiss, with the card near the top.
  loginOverlay_ = new QWidget(this);
  loginOverlay_->setObjectName(QStringLiteral("loginOverlay"));
  setSurfaceRole(loginOverlay_, SurfaceRole::scrim);
  // Neither the overlay nor the card is in a layout. placeLoginOverlay() sets the position of both
  // by hand and has to run again when the page changes size.
  loginCard_ = new LoginCard(loginOverlay_);
  connect(loginCard_, &LoginCard::loginRequested, this, [this] { spawn([this]() -> Task<> { co_await login(); }); });
  connect(loginCard_, &LoginCard::useOfflineRequested, this,
          [this] { spawn([this]() -> Task<> { co_await session_->handleUseOffline(); }); });
  connect(loginCard_, &LoginCard::signUpRequested, this,
          [this] { spawn([this]() -> Task<> { co_await showNewAccount(); }); });
  connect(loginCard_, &LoginCard::staffCodeRequested, this, &HomePage::openStaffSignIn);

  // Connected before start(), so that a change or notice emitted while the session starts is not
  // lost.
  connect(session_, &HomeSession::changed, this, &HomePage::refresh);
  connect(session_, &HomeSession::notice, this, &HomePage::showNotice);
  session_->start();
  c_.services.fonts.downloadIfChosen(c_.services.state.fontSettingsNotifier.value());
  // Draws the first state even if start() has emitted no change.
  refresh();
}

QWidget* HomePage::buildBody() {
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("homeBody"));
  // The content follows the viewport's width, so with the horizontal bar off the body scrolls only
  // up and down.
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSurfaceRole(scroll_, SurfaceRole::clear);
  auto* content = new QWidget(scroll_);
  content->setObjectName(QStringLiteral("homeContent"));
  setSurfaceRole(content, SurfaceRole::page);
  auto* layout = new QVBoxLayout(content);
  // The body is never squeezed below what its parts need: the scroll area scrolls instead.
  layout->setSizeConstraint(QLayout::SetMinimumSize);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The banner heads both forms of the body; the scroll position is shared by them.
  banner_ = new WelcomeBanner(content);
  layout->addWidget(banner_);
  normalHome_ = buildNormalHome(content);
  layout->addWidget(normalHome_);
  retailHome_ = new RetailHome(c_.services.state, c_.openSaleForm, content);
  // Both forms are built up front and swapped by visibility alone; the normal one stands until a
  // binding is found.
  retailHome_->hide();
  layout->addWidget(retailHome_);
  layout->addStretch();
  scroll_->setWidget(content);
  return scroll_;
}

QWidget* HomePage::buildNormalHome(QWidget* parent) {
  auto* home = new QWidget(parent);
  home->setObjectName(QStringLiteral("normalHome"));
  auto* layout = new QVBoxLayout(home);
  layout->setContentsMargins(16, 16, 16, 16);
  layout->setSpacing(0);
  const auto navigate = [this](const QString& key) { navigation_->navigateTo(key); };

  overview_ = new OverviewSection(c_.services.permissions, c_.services.state, navigate, home);
  layout->addWidget(overview_);
  auto* profitBox = new QWidget;
  auto* profitLayout = new QVBoxLayout(profitBox);
  // The gap below the card is a margin inside the gated box and not spacing in the outer layout,
  // so it belongs to what the gate controls.
  profitLayout->setContentsMargins(0, 0, 0, 20);
  profit_ = new ProfitCard(c_.services.state, profitBox);
  profitLayout->addWidget(profit_);
  profitGate_ = new AllPermissionsGate(
      c_.services.permissions,
      {PermissionKeys::kPurchaseAccess, PermissionKeys::kSalesAccess, PermissionKeys::kExpenseAccess}, profitBox,
      nullptr, home);
  layout->addWidget(profitGate_);
  // A period chosen in the overview also reaches the profit card, which keeps the two on the same
  // period.
  connect(overview_, &OverviewSection::periodChanged, profit_, &ProfitCard::setPeriod);

  layout->addWidget(homeHeading(HomeTexts::kQuickActions, home));
  layout->addSpacing(12);
  grid_ = new QuickActionsGrid(c_.services.permissions, c_.services.auth, c_.routes, navigate, home);
  layout->addWidget(grid_);
  layout->addSpacing(20);
  // Kept as a member because scrollToRecent() uses its position as the scroll target.
  recentHeading_ = homeHeading(HomeTexts::kRecentActivity, home);
  recentHeading_->setObjectName(QStringLiteral("recentActivityHeading"));
  layout->addWidget(recentHeading_);
  layout->addSpacing(12);
  recent_ = new RecentActivityWidget(c_.services.state, c_.services.permissions, home);
  layout->addWidget(recent_);
  layout->addSpacing(16);
  auto* credit = new QLabel(kCredit, home);
  credit->setAlignment(Qt::AlignCenter);
  setTextRole(credit, TextRole::hint);
  layout->addWidget(credit);
  return home;
}

// Brings the page in line with the session; safe to repeat, as it only sets current values. The
// retail binding is settled before the body is touched, since it decides which form gets
// refreshed. The form out of sight is left stale and catches up in the refresh that shows it
// again.
void HomePage::refresh() {
  appBar_->refresh(session_->isRefreshing(), session_->unseenRefusals());
  banner_->refresh(signedInName());
  roomBanner_->refresh();
  followRetailBinding();
  const bool retail = retailCustomerId_.has_value();
  if (retail) {
    // The customer is set first, so the refresh that follows already works with the right one.
    retailHome_->setCustomerId(*retailCustomerId_);
    retailHome_->refresh();
  } else {
    overview_->refresh();
    profit_->refresh();
    grid_->refresh();
  }
  normalHome_->setVisible(!retail);
  retailHome_->setVisible(retail);
  placeBodyForScreen();
  loginCard_->showState(session_->isLoggingIn(), session_->loginError(), bool(c_.staffSignInPage));
  loginOverlay_->setVisible(session_->loginRequired());
  if (session_->loginRequired()) {
    placeLoginOverlay();
    // Lifted above its siblings, since the stacking order decides what covers the bar and the
    // body.
    loginOverlay_->raise();
  }
  // The page's starting control: the sign-in card's e-mail field while the card stands over the
  // page, else the body (the arrow keys scroll it, Tab goes on to the cards and quick actions).
  // The focus moves there when the card comes or goes.
  QWidget* start = session_->loginRequired() ? loginCard_->firstField() : static_cast<QWidget*>(scroll_);
  // Moves the focus only when the starting control has changed. Without this test, a refresh while
  // the user types a password could pull the focus back to the first field.
  if (start && focusProxy() != start) {
    setStartingFocus(this, start);
  }
}

// Reads the store only when the user id has changed, because refresh() calls this each time. When
// the user is gone the binding is dropped as well, which brings back the normal home.
void HomePage::followRetailBinding() {
  const std::optional<QString>& user = session_->lastUserId();
  if (user == retailReadFor_) return;
  retailReadFor_ = user;
  retailCustomerId_ = user ? readRetailBinding(c_.services.store, *user) : std::nullopt;
}

// The limit itself counts as narrow: a window 700 wide is not wide, one of 701 is.
void HomePage::placeBodyForScreen() { overview_->setWide((window() ? window()->width() : width()) > 700); }

void HomePage::scrollToRecent() {
  // isVisibleTo(this) tells whether the retail form would show if the page did, so the choice is
  // right even while the page itself is hidden.
  QWidget* heading = retailHome_->isVisibleTo(this) ? retailHome_->recentHeading() : recentHeading_;
  if (!heading->isVisibleTo(this)) return;
  QScrollBar* bar = scroll_->verticalScrollBar();
  // The heading's height within the content, capped at the end of the scroll range: a heading at
  // 1800 with a maximum of 1500 gives 1500, as the bar cannot go further.
  const int target = std::min(heading->mapTo(scroll_->widget(), QPoint(0, 0)).y(), bar->maximum());
  const std::chrono::milliseconds duration = c_.motion.duration(400ms);
  // The motion settings can reduce the 400 ms to nothing; the bar then jumps straight to the
  // target.
  if (duration.count() == 0) {
    bar->setValue(target);
    return;
  }
  // With no start value set, the animation runs from wherever the bar stands. It belongs to the
  // bar and deletes itself when it stops.
  auto* animation = new QPropertyAnimation(bar, "value", bar);
  animation->setDuration(int(duration.count()));
  animation->setEasingCurve(QEasingCurve::OutCubic);
  animation->setEndValue(target);
  animation->start(QAbstractAnimation::DeleteWhenStopped);
}

QString HomePage::signedInName() const {
  // An owner is known by the account's e-mail; a staff user by the name the owner gave it.
  if (c_.services.state.offlineMode) return QString();
  const AuthUserPtr& user = c_.services.auth.currentUser();
  if (!user) return QString();
  if (!c_.services.auth.isQRUser()) return user->email;
  const std::optional<AppUser> record = c_.services.store.getAppUserById(user->uid);
  // A missing record, or one without a name, gives an empty string, the same answer as offline
  // mode and as nobody being signed in.
  return record && record->name ? record->name->trimmed() : QString();
}

void HomePage::placeLoginOverlay() {
  loginOverlay_->setGeometry(rect());
  const bool wide = HomeLayoutRules::wideLoginCard(window() ? window()->width() : width());
  const int available = width() - 32;
  // The 32 taken off above leaves 16 free on each side. With page and window both 1000 wide the
  // card gets min(420, 968) = 420 at x = (1000 - 420) / 2 = 290; at 400 wide it gets 368 at x =
  // 16.
  const int cardWidth = wide ? std::min(420, available) : available;
  loginCard_->setFixedWidth(cardWidth);
  // Comes after the width is fixed, so the height is worked out for that width.
  loginCard_->adjustSize();
  loginCard_->move((width() - cardWidth) / 2, 68);
}

// Redoes what depends on the size, since a resize brings no change from the session. The overlay
// is placed even while hidden, so its geometry is already right when it appears.
void HomePage::resizeEvent(QResizeEvent* event) {
  Page::resizeEvent(event);
  placeLoginOverlay();
  banner_->refresh(signedInName());
  placeBodyForScreen();
  if (retailCustomerId_) retailHome_->refresh();
}

// The state behind the room strip may have changed while the page was hidden, so it is read again
// on each showing.
void HomePage::showEvent(QShowEvent* event) {
  Page::showEvent(event);
  roomBanner_->refresh();
}

void HomePage::paintEvent(QPaintEvent* event) {
  Page::paintEvent(event);
  if (firstFrameShown_) return;
  // Set at the first paint, so the update message is queued at most once for each page.
  firstFrameShown_ = true;
  if (updatedTo_) {
    QPointer<HomePage> self(this);
    const QString version = *updatedTo_;
    // Left to the event loop because showing a message changes widgets, which does not belong
    // inside a paint event. With `this` as the context object, the call is dropped if the page is
    // destroyed first.
    QTimer::singleShot(0, this, [this, version] {
      SnackBarMessage message;
      message.text = HomeTexts::kUpdatedTo + version;
      message.background = QColor(theme_colors::kSuccessFill);
      c_.snackBars.showMessage(message);
    });
  }
}

void HomePage::showNotice(const QString& text, HomeSession::NoticeTone tone, std::chrono::milliseconds duration) {
  SnackBarMessage message;
  message.text = text;
  message.duration = duration;
  // A tone that is neither success nor failure keeps the message's default background.
  if (tone == HomeSession::NoticeTone::success) message.background = QColor(theme_colors::kSuccessFill);
  if (tone == HomeSession::NoticeTone::failure) message.background = QColor(theme_colors::kFailureFill);
  c_.snackBars.showMessage(message);
}

Task<> HomePage::login() {
  if (QWidget* focused = focusWidget()) focused->clearFocus();
  QPointer<HomePage> self(this);
  const bool signedIn = co_await session_->handleLogin(loginCard_->email(), loginCard_->password());
  // The fields are cleared only after a successful sign-in, so a refused attempt can be corrected
  // in place. `self` is checked first because the page may be destroyed while the sign-in is
  // pending.
  if (self && signedIn) loginCard_->clearFields();
}

Task<> HomePage::confirmLogout() {
  DialogDescription question = logoutQuestion(c_.services.state.offlineMode);
  QPointer<HomePage> self(this);
  const QVariant answer = co_await c_.dialogs.show(std::move(question));
  // An answer without a value converts to false, so only a definite yes logs out. The page must
  // also have outlived the dialog, as session_ is reached through it.
  if (self && answer.toBool()) co_await session_->handleLogout();
}

Task<> HomePage::showNewAccount() {
  DialogDescription info{.title = HomeTexts::kNewAccount,
                         .text = HomeTexts::kContactToCreate + QStringLiteral("\n\n") + kContact,
                         .icon = DialogIcon::Information,
                         .actions = {{HomeTexts::kOk, true, DialogActionRole::Primary}},
                         .dismissible = true,
                         .dismissResult = QVariant()};
  // The dialog only informs: its answer is dropped, so pressing the button and dismissing it come
  // to the same.
  co_await c_.dialogs.show(std::move(info));
}

void HomePage::openStaffSignIn() {
  // Without a staff sign-in page there is nothing to open; refresh() passes the same condition to
  // the card through showState().
  if (!c_.staffSignInPage) return;
  QWidget* page = c_.staffSignInPage();
  // Its result is not used: a successful claim replaces every route with a new home page.
  spawn(c_.navigator.push(page, PageTransition::none()));
}
