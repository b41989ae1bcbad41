/*
 * Builds a three-part bar above a thin progress bar and turns clicks into signals, leaving the
 * work to whoever is connected. refresh() takes the sync state and the refusals from its caller
 * and reads the rest from AppState and EnvService. Between those calls, listeners redraw just the
 * title or just the approvals badge. The approvals button is built only when its page exists, so
 * its two pointers may stay null; the other parts must exist before the constructor's closing
 * refresh(false), which uses them unchecked.
 */
#include "ui/shell/home_app_bar.h"

#include "base/env_service.h"
#include "state/app_state.h"
#include "ui/kit/button_roles.h"
#include "ui/kit/bar_roles.h"
#include "ui/kit/chip_roles.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/access/busy_spinner.h"
#include "ui/approvals/approvals_texts.h"
#include "ui/shell/home_layout_rules.h"
#include "ui/kit/home_texts.h"
#include "ui/kit/icons.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"
#include "ui/kit/keyboard_rules.h"
#include "ui/kit/surface_roles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The ordinary icon colour, also given back to the sync icon once there are no refusals.
const QColor kIcon(theme_colors::kBodyText);

// Makes one 48 by 48 action with a 24 px icon. The tooltip doubles as the accessible name, since
// the button has no text of its own for a screen reader.
QToolButton* action(const QString& icon, const QString& tooltip, const QString& objectName, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(objectName);
  button->setIcon(Icons::icon(icon, kIcon));
  button->setIconSize(QSize(24, 24));
  button->setToolTip(tooltip);
  button->setAccessibleName(tooltip);
  button->setAutoRaise(true);
  // Like a tool bar's buttons, Tab reaches the bar's actions but a click leaves the focus where
  // it was; Enter or Space presses the focused one.
  takeTabFocus(button);
  button->setFixedSize(48, 48);
  // Flat, with a round tint under the pointer instead of the style's raised square frame.
  setButtonRole(button, ButtonRole::appBarIcon);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}
}  // namespace

HomeAppBar::HomeAppBar(AppState& state, EnvService& env, Pages available, QWidget* parent)
    : QWidget(parent), state_(state), env_(env) {
  setObjectName(QStringLiteral("homeAppBar"));
  setSurfaceRole(this, SurfaceRole::page);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(4, 4, 4, 4);
  column->addLayout(bar);

  // Leading area: the Recent Activity button and the Sync slot, as wide as the actions so the
  // title stays centred.
  const int actionCount = 1 + int(available.settings) + int(available.approvals);
  // The count starts at 1 for Logout, which is built whatever pages exist. Two is the least
  // because the leading side holds two 48 px controls: Logout alone gives 2 * 48 + 8 = 104, while
  // Logout, Settings and Approvals give 3 * 48 + 8 = 152. Both sides get this same width.
  const int sideWidth = std::max(2, actionCount) * 48 + 8;
  bar->addWidget(buildLeading(sideWidth));
  addTitle(bar);
  bar->addWidget(buildActions(available, sideWidth));

  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("syncProgress"));
  // A range of 0 to 0 makes Qt draw a busy indicator without a percentage; the bar is told whether
  // a sync runs, not how far it has come.
  progress_->setRange(0, 0);
  progress_->setTextVisible(false);
  progress_->setFixedHeight(3);
  setBarRole(progress_, BarRole::busyProgress);
  column->addWidget(progress_);

  state_.appNameNotifier.addListener(this, [this] { refreshTitle(); });
  env_.env.addListener(this, [this] { refreshTitle(); });
  refresh(false);
}

QWidget* HomeAppBar::buildLeading(int sideWidth) {
  auto* leading = new QWidget(this);
  leading->setFixedSize(sideWidth, 48);
  auto* leadingRow = new QHBoxLayout(leading);
  leadingRow->setContentsMargins(0, 0, 0, 0);
  leadingRow->setSpacing(0);
  auto* recent =
      action(QStringLiteral("history"), HomeTexts::kRecentActivity, QStringLiteral("recentActivityButton"), leading);
  connect(recent, &QToolButton::clicked, this, &HomeAppBar::recentActivityRequested);
  leadingRow->addWidget(recent);
  leadingRow->addWidget(buildSyncSlot(leading));
  leadingRow->addStretch();
  return leading;
}

QWidget* HomeAppBar::buildSyncSlot(QWidget* leading) {
  syncSlot_ = new QWidget(leading);
  syncSlot_->setFixedSize(48, 48);
  auto* slot = new QStackedLayout(syncSlot_);
  sync_ = action(QStringLiteral("sync"), HomeTexts::kSync, QStringLiteral("syncButton"), syncSlot_);
  connect(sync_, &QToolButton::clicked, this, &HomeAppBar::syncRequested);
  auto* spinnerBox = new QWidget(syncSlot_);
  auto* spinnerLayout = new QHBoxLayout(spinnerBox);
  // Margins of 14 inside the 48 px slot leave 48 - 2 * 14 = 20 px, the size given to the spinner.
  spinnerLayout->setContentsMargins(14, 14, 14, 14);
  spinner_ = new BusySpinner(QColor(theme_colors::kAccent), 20, spinnerBox);
  spinner_->setObjectName(QStringLiteral("syncSpinner"));
  spinnerLayout->addWidget(spinner_);
  // The order of these three calls fixes the indexes refresh() selects: 0 the button, 1 the
  // spinner, 2 an empty widget that leaves the slot blank.
  slot->addWidget(sync_);
  slot->addWidget(spinnerBox);
  slot->addWidget(new QWidget(syncSlot_));
  return syncSlot_;
}

void HomeAppBar::addTitle(QHBoxLayout* bar) {
  // This stretch and the one at the end divide the free space, so the name and its chips sit in
  // the middle as a group and settle again when the badge comes or goes.
  bar->addStretch();
  name_ = new QLabel(this);
  name_->setObjectName(QStringLiteral("appTitle"));
  setTextRole(name_, TextRole::pageHeading);
  version_ = new QLabel(this);
  version_->setObjectName(QStringLiteral("versionChip"));
  setChipRole(version_, ChipRole::appVersion);
  badge_ = new QLabel(this);
  badge_->setObjectName(QStringLiteral("titleBadge"));
  bar->addWidget(name_);
  bar->addSpacing(6);
  bar->addWidget(version_, 0, Qt::AlignVCenter);
  bar->addSpacing(8);
  bar->addWidget(badge_, 0, Qt::AlignVCenter);
  bar->addStretch();
}

QWidget* HomeAppBar::buildActions(Pages available, int sideWidth) {
  auto* actions = new QWidget(this);
  actions->setFixedWidth(sideWidth);
  auto* actionRow = new QHBoxLayout(actions);
  actionRow->setContentsMargins(0, 0, 0, 0);
  actionRow->addStretch();
  if (available.approvals) {
    approvals_ = action(QStringLiteral("pending_actions"), ApprovalsTexts::kButton, QStringLiteral("approvalsButton"), actions);
    connect(approvals_, &QToolButton::clicked, this, &HomeAppBar::approvalsRequested);
    // A child of the button and in no layout; refreshApprovals() places it over the button's
    // corner by hand.
    approvalsBadge_ = new QLabel(approvals_);
    approvalsBadge_->setObjectName(QStringLiteral("approvalsBadge"));
    approvalsBadge_->setAlignment(Qt::AlignCenter);
    // The pointer over the badge counts as being over the button, so hovering and clicking work
    // there too.
    approvalsBadge_->setAttribute(Qt::WA_TransparentForMouseEvents);
    setChipRole(approvalsBadge_, ChipRole::approvalsCount);
    actionRow->addWidget(approvals_);
    // A change in one of these six lists recounts the pending reviews without a full refresh().
    for (ChangeCounter* counter : {&state_.salesVersion, &state_.partiesVersion, &state_.customersVersion,
                                   &state_.itemsVersion, &state_.purchasesVersion, &state_.expensesVersion})
      counter->addListener(this, [this] { refreshApprovals(); });
  }
  if (available.settings) {
    auto* settings =
        action(QStringLiteral("settings"), QStringLiteral("Settings"), QStringLiteral("settingsButton"), actions);
    connect(settings, &QToolButton::clicked, this, &HomeAppBar::settingsRequested);
    actionRow->addWidget(settings);
  }
  auto* logout = action(QStringLiteral("logout"), HomeTexts::kLogout, QStringLiteral("logoutButton"), actions);
  connect(logout, &QToolButton::clicked, this, &HomeAppBar::logoutRequested);
  actionRow->addWidget(logout);
  return actions;
}

// Leaving out `refusals` puts the tooltip, the accessible name and the icon colour back to normal,
// so such a call also clears an earlier mark.
void HomeAppBar::refresh(bool isRefreshing, const std::optional<QString>& refusals) {
  // Refused changes mark the sync control in the failure colour and name themselves on it.
  const QString syncText = refusals ? *refusals : HomeTexts::kSync;
  sync_->setToolTip(syncText);
  sync_->setAccessibleName(syncText);
  sync_->setProperty("refused", refusals.has_value());
  sync_->setIcon(Icons::icon(QStringLiteral("sync"), refusals ? QColor(theme_colors::kError) : kIcon));
  auto* slot = static_cast<QStackedLayout*>(syncSlot_->layout());
  // A running sync wins over offline mode: the spinner shows whenever `isRefreshing` is true, and
  // only then does offline mode choose the empty page over the button.
  slot->setCurrentIndex(isRefreshing ? 1 : state_.offlineMode ? 2 : 0);
  progress_->setVisible(isRefreshing);
  refreshTitle();
  refreshApprovals();
}

void HomeAppBar::refreshApprovals() {
  if (approvals_ == nullptr) return;
  approvals_->setVisible(state_.isOwnerAdminSession());
  // Outside an owner admin session the count is taken as 0, so the badge goes together with the
  // button.
  const qsizetype count = state_.isOwnerAdminSession() ? state_.pendingReviews.pendingReviewCount() : 0;
  const QString text = QString::number(count);
  approvals_->setAccessibleName(count > 0 ? ApprovalsTexts::kButton + QStringLiteral(", ") + text : ApprovalsTexts::kButton);
  approvalsBadge_->setVisible(count > 0);
  // The same number as last time keeps its text and place. Going from 3 to 0 and back to 3 only
  // hides and shows the badge, because the text is not changed at 0.
  if (count <= 0 || approvalsBadge_->text() == text) return;
  approvalsBadge_->setText(text);
  approvalsBadge_->adjustSize();
  // At least 18 wide, the same as its height, and wider for longer numbers. A size hint of 10 on
  // the 48 px button gives a width of 18 at x = 48 - 18 - 2 = 28, which leaves 2 px free on the
  // right.
  const int width = std::max(approvalsBadge_->sizeHint().width(), 18);
  approvalsBadge_->setGeometry(approvals_->width() - width - 2, 4, width, 18);
}

void HomeAppBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  refreshTitle();
}

void HomeAppBar::refreshTitle() {
  // The window's width is what counts for shortening the name; the bar's own is only the fallback.
  const double screenWidth = window() ? window()->width() : width();
  name_->setText(HomeLayoutRules::titleAppName(state_.appNameNotifier.value(), screenWidth));
  version_->setText(QStringLiteral("v") + state_.appVersion);
  // Offline mode comes before the test environment, since both use the one label: a test session
  // that is offline shows only the offline badge. The chip role is set along with the text because
  // the label may have carried the other badge before.
  if (state_.offlineMode) {
    badge_->setText(ThemeStyle::glyphText(QStringLiteral("cloud_off"), theme_metrics::kTextBody) + QStringLiteral(" ") +
                    HomeTexts::kOffline);
    setChipRole(badge_, ChipRole::offlineBadge);
    badge_->show();
  } else if (env_.env.value() == AppEnv::test) {
    badge_->setText(ThemeStyle::glyphText(QStringLiteral("science"), theme_metrics::kTextBody) + QStringLiteral(" ") +
                    HomeTexts::kTest);
    setChipRole(badge_, ChipRole::testBadge);
    badge_->show();
  } else {
    badge_->hide();
  }
}
