/*
 * Builds the home page's module tiles from the session's permissions and paints them. The
 * constructor and each permission change run refresh(), which throws the old content away and
 * builds either a spinner or tiles, a notice, or both. layOut() deals the tiles into columns,
 * after a rebuild and again on each resize, and does nothing while there is no grid. A click hands
 * the module's page key to the callback given at construction.
 */
#include "ui/shell/quick_actions_grid.h"

#include "access/auth_service.h"
#include "access/permission_modules.h"
#include "access/permission_service.h"
#include "ui/kit/module_routes.h"
#include "ui/kit/button_roles.h"
#include "ui/kit/chip_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/access/busy_spinner.h"
#include "ui/shell/home_layout_rules.h"
#include "ui/kit/home_texts.h"
#include "ui/kit/icons.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"
#include "ui/kit/keyboard_rules.h"
#include "ui/kit/focus_ring.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
}

QuickActionButton::QuickActionButton(const QString& icon, const QString& label, const QColor& colour, QWidget* parent)
    : QPushButton(label, parent), icon_(icon), colour_(colour) {
  setCursor(Qt::PointingHandCursor);
  // The theme's button rule sets a minimum height on polish that would let a layout squeeze the
  // tile to a plain button's height; with its padding this keeps the tile at its full 96 px.
  setButtonRole(this, ButtonRole::quickAction);
  pressOnEnter(this);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void QuickActionButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset centres the 1 px outline on whole pixels, so it stays sharp and is not
  // cut off at the widget's edge.
  const QRectF tile = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath outline;
  using namespace theme_colors;
  outline.addRoundedRect(tile, theme_metrics::kRadiusCard, theme_metrics::kRadiusCard);
  painter.fillPath(outline, QColor(isDown() ? kPressedSurface : underMouse() ? kHoverSurface : kSurface));
  painter.setPen(QPen(QColor(kDivider), 1));
  painter.drawPath(outline);
  if (hasFocus()) paintFocusRing(painter, tile, theme_metrics::kRadiusCard);

  QFont label = font();
  label.setPixelSize(theme_metrics::kTextBody);
  label.setWeight(QFont::DemiBold);
  const QFontMetrics metrics(label);
  // The icon's 30 px, a gap of 8 and one line of text are centred as one block. With a 20 px line
  // in a 96 px tile the block is 58 high and starts at 19, so the label, 38 below that, starts at
  // 57.
  const double blockHeight = 30 + 8 + metrics.height();
  const double top = (height() - blockHeight) / 2;
  Icons::paint(painter, icon_, QRectF((width() - 30) / 2.0, top, 30, 30), colour_);
  painter.setFont(label);
  painter.setPen(QColor(kHeadingText));
  painter.drawText(QRectF(4, top + 38, width() - 8, metrics.height()), Qt::AlignCenter,
                   metrics.elidedText(text(), Qt::ElideRight, width() - 8));
}

// Commas part the names, except for " and " before the last: A, B and C give "The A, B and C
// screens are on their way in an update." value(0) yields an empty string for an empty list, where
// indexing would be out of range; refresh() calls this only with at least one title.
QString comingModulesNotice(const QStringList& titles) {
  QString names = titles.value(0);
  for (qsizetype i = 1; i < titles.size(); ++i)
    names += (i + 1 == titles.size() ? QStringLiteral(" and ") : QStringLiteral(", ")) + titles[i];
  return QStringLiteral("The ") + names +
         (titles.size() == 1 ? QStringLiteral(" screen is on its way") : QStringLiteral(" screens are on their way")) +
         QStringLiteral(" in an update.");
}

QuickActionsGrid::QuickActionsGrid(PermissionService& permissions, const AuthService& auth, const ModuleRoutes& routes,
                                   Navigate navigate, QWidget* parent)
    : QWidget(parent),
      permissions_(permissions),
      auth_(auth),
      routes_(routes),
      navigate_(std::move(navigate)),
      layout_(new QVBoxLayout(this)) {
  setObjectName(QStringLiteral("quickActionsGrid"));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  layout_->setContentsMargins(0, 0, 0, 0);
  permissions_.stateChanges().addListener(this, [this] { refresh(); });
  refresh();
}

QLabel* QuickActionsGrid::notice(const QString& text) {
  auto* label = new QLabel(text, content_);
  label->setObjectName(QStringLiteral("quickActionsNotice"));
  label->setWordWrap(true);
  setChipRole(label, ChipRole::warningNotice);
  return label;
}

void QuickActionsGrid::refresh() {
  // The tiles, the grid and any notice belong to content_ and go with it, so tiles_ and grid_ must
  // be reset before anything reads them again. On the first run content_ is null and the delete
  // does nothing.
  delete content_;
  tiles_.clear();
  grid_ = nullptr;
  // Without this reset, layOut() would find the column count unchanged after a rebuild, return
  // early and leave the new grid empty.
  columns_ = 0;
  content_ = new QWidget(this);
  auto* box = new QVBoxLayout(content_);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(12);
  layout_->addWidget(content_);

  const auto& state = permissions_.state();
  // Returning from this branch leaves grid_ null, so resizes are ignored until a later refresh
  // makes tiles.
  if (state->isLoading || !state->isAuthenticated) {
    box->addSpacing(24);
    auto* spinner = new BusySpinner(QColor(theme_colors::kAccent), 36, content_);
    spinner->setObjectName(QStringLiteral("quickActionsSpinner"));
    box->addWidget(spinner, 0, Qt::AlignHCenter);
    box->addSpacing(24);
    return;
  }

  QStringList coming;
  for (const PermissionModuleDefinition& module : PermissionModules::all()) {
    // Access is checked before the page, so a module the session may not open is not named in the
    // notice either.
    if (!state->moduleAccesses.contains(module.accessPermission)) continue;
    if (!routes_.has(module.pageKey)) {
      coming << module.title;
      continue;
    }
    auto* tile = new QuickActionButton(module.icon, module.title, module.color, content_);
    tile->setObjectName(QStringLiteral("quickAction_") + module.pageKey);
    connect(tile, &QPushButton::clicked, this, [this, key = module.pageKey] { navigate_(key); });
    tiles_ << tile;
  }
  if (!tiles_.isEmpty()) {
    grid_ = new QGridLayout;
    grid_->setSpacing(12);
    box->addLayout(grid_);
    layOut();
  }
  if (!coming.isEmpty()) {
    // This notice can stand below tiles or alone. The other one appears only when the session
    // opens no module at all, neither with a page nor without.
    box->addWidget(notice(comingModulesNotice(coming)));
  } else if (tiles_.isEmpty()) {
    box->addWidget(notice(auth_.isQRUser() ? HomeTexts::kStaffWithoutModules : HomeTexts::kAccountBeingSetUp));
  }
}

void QuickActionsGrid::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layOut();
}

void QuickActionsGrid::layOut() {
  if (!grid_) return;
  const int columns = HomeLayoutRules::quickActionColumns(width());
  if (columns == columns_) return;
  columns_ = columns;
  for (QuickActionButton* tile : tiles_) grid_->removeWidget(tile);
  // Tiles fill row by row: with 3 columns, the tile at index 4 lands in row 1, column 1.
  for (qsizetype i = 0; i < tiles_.size(); ++i) grid_->addWidget(tiles_[i], int(i / columns), int(i % columns));
  // Columns no longer used must lose their stretch, or they would go on taking width: going from 5
  // to 3 columns sets columns 3 and 4 back to 0.
  for (int c = 0; c < 5; ++c) grid_->setColumnStretch(c, c < columns ? 1 : 0);
}
