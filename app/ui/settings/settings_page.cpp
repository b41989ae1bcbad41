/*
 * Builds the settings column, passes the cards' requests on as page signals, and keeps what can be
 * changed or seen in line with the session's rights. The constructor makes the cards, then listens
 * for permission changes and runs applyRights() once; every later change runs it again. The page
 * closes nothing itself: it emits signals and leaves the closing to their receiver. Logging out is
 * a coroutine that waits for a dialog and allows for the page being destroyed meanwhile.
 */
#include "ui/settings/settings_page.h"

#include "access/permission_keys.h"
#include "access/auth_service.h"
#include "access/permission_service.h"
#include "async/spawn.h"
#include "state/app_state.h"
#include "ui/kit/button_roles.h"
#include "ui/kit/dialog_presenter.h"
#include "ui/kit/icons.h"
#include "ui/kit/keyboard_rules.h"
#include "ui/kit/page_title_bar.h"
#include "ui/kit/scrolled_column.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/settings/app_lock_section.h"
#include "ui/settings/app_name_section.h"
#include "ui/settings/cloud_connect_section.h"
#include "ui/settings/font_section.h"
#include "ui/settings/reset_sections.h"
#include "ui/settings/sales_options_section.h"
#include "ui/kit/settings_card.h"
#include "ui/settings/settings_texts.h"
#include "ui/kit/home_texts.h"
#include "ui/settings/tax_section.h"
#include "ui/kit/logout_question.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

SettingsPage::SettingsPage(PageServices services, SettingsServices settings, QWidget* parent)
    : Page(parent), s_(services), settings_(settings) {
  setObjectName(QStringLiteral("settingsPage"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  titleBar_ = new PageTitleBar(SettingsTexts::kTitle, {.back = true}, this);
  layout->addWidget(titleBar_);

  QVBoxLayout* column = addScrolledColumn(layout, theme_metrics::kSpaceXLarge, theme_metrics::kSpaceXLarge);
  // The cards are made as children of the widget that the column lays out, so they scroll with it.
  QWidget* body = column->parentWidget();
  // Offline mode is read once, while building, so this card neither appears nor goes away later
  // and cloudConnect_ stays null for a signed-in session.
  if (s_.state.offlineMode) {
    cloudConnect_ = new CloudConnectSection(settings_.signIn, body);
    column->addWidget(cloudConnect_);
    connect(cloudConnect_, &CloudConnectSection::connected, this, &SettingsPage::closeRequested);
  }
  appName_ = new AppNameSection(s_.state, s_.snackBars, body);
  appLock_ = new AppLockSection({.store = settings_.appLockStore,
                                 .controller = settings_.appLock,
                                 .dialogs = s_.dialogs,
                                 .snackBars = s_.snackBars},
                                body);
  // The receipt stamp card has files of its own; it takes its place here.
  stampSpot_ = new QVBoxLayout;
  stampSpot_->setContentsMargins(0, 0, 0, 0);
  tax_ = new TaxSection(s_.state, body);
  fonts_ = new FontSection({.state = s_.state, .fonts = settings_.fonts, .snackBars = s_.snackBars}, body);
  salesOptions_ = new SalesOptionsSection(s_.state, s_.snackBars, body);
  accessControl_ = accessControlCard();
  dangerZone_ = new DangerZoneSection(
      {.state = s_.state, .reset = settings_.reset, .dialogs = s_.dialogs, .snackBars = s_.snackBars}, body);
  // A finished reset asks for closing directly, without the synchronisation request that the back
  // button makes first.
  connect(dangerZone_, &DangerZoneSection::resetDone, this, &SettingsPage::closeRequested);
  aboutReset_ = new AboutResetSection(s_.state.offlineMode, body);
  logOut_ = makeLogOutButton(body);
  auto* credit = new QLabel(SettingsTexts::kCredit, body);
  credit->setAlignment(Qt::AlignCenter);
  setTextRole(credit, TextRole::caption);
  // The order of these calls is the order on screen. stampSpot_ is an empty layout that keeps the
  // place between app lock and tax until addStampSection() fills it.
  column->addWidget(appName_);
  column->addWidget(appLock_);
  column->addLayout(stampSpot_);
  column->addWidget(tax_);
  column->addWidget(fonts_);
  column->addWidget(salesOptions_);
  column->addWidget(accessControl_);
  column->addWidget(dangerZone_);
  column->addWidget(aboutReset_);
  column->addWidget(logOut_);
  column->addWidget(credit);
  column->addStretch(1);

  // The synchronisation is requested before the signal, because the receiver may close the page.
  connect(titleBar_, &PageTitleBar::backClicked, this, [this] {
    s_.state.scheduleSyncAfterSave();
    emit closeRequested();
  });
  // Must come after all cards exist, since applyRights() uses their pointers unchecked. The direct
  // call below sets the starting rights without waiting for a change.
  s_.permissions.stateChanges().addListener(this, [this] { applyRights(); });
  applyRights();
  setStartingFocus(this, titleBar_->backButton());
}

// Leaving is never refused or delayed: the synchronisation is only scheduled, not awaited.
Task<bool> SettingsPage::maybeLeave() {
  s_.state.scheduleSyncAfterSave();
  co_return true;
}

// `followEditRight` is kept and called at every change of rights, so what it captures must live as
// long as the page. A second call would add a card below the first and replace the first one's
// callback.
void SettingsPage::addStampSection(SettingsCard* section, std::function<void(bool)> followEditRight) {
  stampSpot_->addWidget(section);
  stamp_ = section;
  stampFollowsEditRight_ = std::move(followEditRight);
  // Tells the new card the current right at once; the earlier runs had no callback to call.
  applyRights();
}

// The card starts as a child of the page and moves to the scrolled widget when the column takes it
// in.
SettingsCard* SettingsPage::accessControlCard() {
  auto* card = new SettingsCard(QStringLiteral("shield"), SettingsTexts::kAccessTitle, this);
  card->setObjectName(QStringLiteral("accessControlCard"));
  card->addNote(SettingsTexts::kAccessLine);
  auto* open = new QPushButton(Icons::icon(QStringLiteral("security"), QColor::fromRgb(theme_colors::kSurface), 18),
                               SettingsTexts::kAccessButton, card);
  open->setObjectName(QStringLiteral("accessControlButton"));
  setButtonRole(open, ButtonRole::settingsAction);
  pressOnEnter(open);
  card->body()->addWidget(open);
  connect(open, &QPushButton::clicked, this, [this] {
    // Ignored while the logout question is open, so no other page is requested over it.
    if (!isBusy()) emit accessControlRequested();
  });
  return card;
}

QPushButton* SettingsPage::makeLogOutButton(QWidget* parent) {
  auto* button = new QPushButton(Icons::icon(QStringLiteral("logout"), QColor::fromRgb(theme_colors::kError), 18),
                                 HomeTexts::kLogOut, parent);
  button->setObjectName(QStringLiteral("logOutButton"));
  setButtonRole(button, ButtonRole::settingsDangerOutlined);
  pressOnEnter(button);
  // A slot cannot await, so the coroutine is started with spawn().
  connect(button, &QPushButton::clicked, this, [this] { spawn(confirmLogout()); });
  return button;
}

Task<> SettingsPage::confirmLogout() {
  // A second request while the question is open ends here, so two dialogs never stack up.
  if (isBusy()) co_return;
  DialogDescription question = logoutQuestion(s_.state.offlineMode);
  // The page may be destroyed while the dialog is open. This pointer lives in the coroutine and
  // turns null then, so it must be made before the wait.
  QPointer<SettingsPage> self(this);
  setBusy(true);
  const QVariant answer = co_await s_.dialogs.show(std::move(question));
  // With the page gone, no member may be touched and no signal sent.
  if (!self) co_return;
  setBusy(false);
  // An empty QVariant reads as false, so a missing answer counts as no.
  if (answer.toBool()) emit logoutConfirmed();
}

// Works everything out afresh from the current session, so it can run any number of times. The app
// lock and the log out button are not touched here.
void SettingsPage::applyRights() {
  // Guest offline mode owns its data outright; a signed-in session needs the edit right.
  canEdit_ = s_.state.offlineMode || s_.permissions.hasPermission(PermissionKeys::kSettingsEdit);
  appName_->setChangeable(canEdit_);
  tax_->setChangeable(canEdit_);
  fonts_->setChangeable(canEdit_);
  salesOptions_->setChangeable(canEdit_);
  // Empty until addStampSection() has been called.
  if (stampFollowsEditRight_) stampFollowsEditRight_(canEdit_);
  // Unlike editing, this has no exception for offline mode: the permission alone decides.
  accessControl_->setVisible(s_.permissions.hasPermission(PermissionKeys::kSettingsManageUsers));
  // Only the owner's books are reset: a staff session never sees the reset.
  const bool canReset = s_.state.offlineMode || !s_.auth.isQRUser();
  dangerZone_->setVisible(canReset);
  aboutReset_->setVisible(canReset);
}
