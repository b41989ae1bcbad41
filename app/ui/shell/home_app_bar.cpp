#include "ui/shell/home_app_bar.h"

#include "base/env_service.h"
#include "state/app_state.h"
#include "ui/kit/theme_colors.h"
#include "ui/access/busy_spinner.h"
#include "ui/shell/home_layout_rules.h"
#include "ui/shell/home_texts.h"
#include "ui/shell/shell_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QColor kIcon(0x42, 0x42, 0x42);

QToolButton* action(const QString& icon, const QString& tooltip, const QString& objectName, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(objectName);
  button->setIcon(ShellIcons::icon(icon, kIcon));
  button->setIconSize(QSize(24, 24));
  button->setToolTip(tooltip);
  button->setAccessibleName(tooltip);
  button->setAutoRaise(true);
  // Like a tool bar's buttons, the bar's actions take no keyboard focus: a focused button would
  // show its focus frame on the bar as soon as the window opens.
  button->setFocusPolicy(Qt::NoFocus);
  button->setFixedSize(48, 48);
  // Flat, with a round tint under the pointer instead of the style's raised square frame.
  button->setStyleSheet(
      QStringLiteral("QToolButton { border: none; border-radius: 24px; background: transparent; }"
                     " QToolButton:hover { background: rgba(0, 0, 0, 18); }"
                     " QToolButton:pressed { background: rgba(0, 0, 0, 36); }"));
  button->setCursor(Qt::PointingHandCursor);
  return button;
}
}  // namespace

HomeAppBar::HomeAppBar(AppState& state, EnvService& env, bool settingsAvailable, QWidget* parent)
    : QWidget(parent), state_(state), env_(env) {
  setObjectName(QStringLiteral("homeAppBar"));
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QStringLiteral("#homeAppBar { background: #F5F5F5; }"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(4, 4, 4, 4);
  column->addLayout(bar);

  // Leading area: the Recent Activity button and the Sync slot, as wide as the actions so the
  // title stays centred.
  auto* leading = new QWidget(this);
  leading->setFixedSize(104, 48);
  auto* leadingRow = new QHBoxLayout(leading);
  leadingRow->setContentsMargins(0, 0, 0, 0);
  leadingRow->setSpacing(0);
  auto* recent =
      action(QStringLiteral("history"), HomeTexts::kRecentActivity, QStringLiteral("recentActivityButton"), leading);
  connect(recent, &QToolButton::clicked, this, &HomeAppBar::recentActivityRequested);
  leadingRow->addWidget(recent);
  syncSlot_ = new QWidget(leading);
  syncSlot_->setFixedSize(48, 48);
  auto* slot = new QStackedLayout(syncSlot_);
  sync_ = action(QStringLiteral("sync"), HomeTexts::kSync, QStringLiteral("syncButton"), syncSlot_);
  connect(sync_, &QToolButton::clicked, this, &HomeAppBar::syncRequested);
  auto* spinnerBox = new QWidget(syncSlot_);
  auto* spinnerLayout = new QHBoxLayout(spinnerBox);
  spinnerLayout->setContentsMargins(14, 14, 14, 14);
  spinner_ = new BusySpinner(QColor(theme_colors::kAccent), 20, spinnerBox);
  spinner_->setObjectName(QStringLiteral("syncSpinner"));
  spinnerLayout->addWidget(spinner_);
  slot->addWidget(sync_);
  slot->addWidget(spinnerBox);
  slot->addWidget(new QWidget(syncSlot_));
  leadingRow->addWidget(syncSlot_);
  leadingRow->addStretch();
  bar->addWidget(leading);

  // The title.
  bar->addStretch();
  name_ = new QLabel(this);
  name_->setObjectName(QStringLiteral("appTitle"));
  name_->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 600; color: #212121;"));
  version_ = new QLabel(this);
  version_->setObjectName(QStringLiteral("versionChip"));
  version_->setStyleSheet(
      QStringLiteral("font-size: 11px; font-weight: 600; color: #1E90FF;"
                     " background: rgba(30, 144, 255, 26); border-radius: 8px; padding: 2px 6px;"));
  badge_ = new QLabel(this);
  badge_->setObjectName(QStringLiteral("titleBadge"));
  bar->addWidget(name_);
  bar->addSpacing(6);
  bar->addWidget(version_, 0, Qt::AlignVCenter);
  bar->addSpacing(8);
  bar->addWidget(badge_, 0, Qt::AlignVCenter);
  bar->addStretch();

  // The actions.
  auto* actions = new QWidget(this);
  actions->setFixedWidth(104);
  auto* actionRow = new QHBoxLayout(actions);
  actionRow->setContentsMargins(0, 0, 0, 0);
  actionRow->addStretch();
  if (settingsAvailable) {
    auto* settings =
        action(QStringLiteral("settings"), QStringLiteral("Settings"), QStringLiteral("settingsButton"), actions);
    connect(settings, &QToolButton::clicked, this, &HomeAppBar::settingsRequested);
    actionRow->addWidget(settings);
  }
  auto* logout = action(QStringLiteral("logout"), HomeTexts::kLogout, QStringLiteral("logoutButton"), actions);
  connect(logout, &QToolButton::clicked, this, &HomeAppBar::logoutRequested);
  actionRow->addWidget(logout);
  bar->addWidget(actions);

  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("syncProgress"));
  progress_->setRange(0, 0);
  progress_->setTextVisible(false);
  progress_->setFixedHeight(3);
  progress_->setStyleSheet(
      QStringLiteral("QProgressBar { background: transparent; border: none; }"
                     " QProgressBar::chunk { background: #1E90FF; }"));
  column->addWidget(progress_);

  state_.appNameNotifier.addListener(this, [this] { refreshTitle(); });
  env_.env.addListener(this, [this] { refreshTitle(); });
  refresh(false);
}

void HomeAppBar::refresh(bool isRefreshing, const std::optional<QString>& refusals) {
  // Refused changes mark the sync control in the failure colour and name themselves on it.
  const QString syncText = refusals ? *refusals : HomeTexts::kSync;
  sync_->setToolTip(syncText);
  sync_->setAccessibleName(syncText);
  sync_->setProperty("refused", refusals.has_value());
  sync_->setIcon(ShellIcons::icon(QStringLiteral("sync"), refusals ? QColor(theme_colors::kError) : kIcon));
  auto* slot = static_cast<QStackedLayout*>(syncSlot_->layout());
  slot->setCurrentIndex(isRefreshing ? 1 : state_.offlineMode ? 2 : 0);
  progress_->setVisible(isRefreshing);
  refreshTitle();
}

void HomeAppBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  refreshTitle();
}

void HomeAppBar::refreshTitle() {
  const double screenWidth = window() ? window()->width() : width();
  name_->setText(HomeLayoutRules::titleAppName(state_.appNameNotifier.value(), screenWidth));
  version_->setText(QStringLiteral("v") + state_.appVersion);
  if (state_.offlineMode) {
    badge_->setText(ShellIcons::richGlyph(QStringLiteral("cloud_off"), 14) + QStringLiteral(" ") + HomeTexts::kOffline);
    badge_->setStyleSheet(
        QStringLiteral("font-size: 11px; font-weight: bold; color: #616161; background: #EEEEEE;"
                       " border: 1px solid #9E9E9E; border-radius: 10px; padding: 2px 8px;"));
    badge_->show();
  } else if (env_.env.value() == AppEnv::test) {
    badge_->setText(ShellIcons::richGlyph(QStringLiteral("science"), 14) + QStringLiteral(" ") + HomeTexts::kTest);
    badge_->setStyleSheet(
        QStringLiteral("font-size: 11px; font-weight: bold; letter-spacing: 0.8px; color: #BF360C;"
                       " background: #FBE9E7; border-radius: 10px; padding: 2px 8px;"));
    badge_->show();
  } else {
    badge_->hide();
  }
}
