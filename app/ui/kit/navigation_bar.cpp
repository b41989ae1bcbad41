/*
 * Draws a tab bar by hand as icons over labels and reports the user's choices apart from index
 * changes made by code. QTabBar keeps the tabs, the current index and the key handling; the
 * constructor fills the tabs and the icon list side by side, and paintEvent() reads both by the
 * same index. Clicks and key moves both end in `chosen`.
 */
#include "ui/kit/navigation_bar.h"

#include "ui/kit/focus_ring.h"
#include "ui/kit/icons.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"

#include <QKeyEvent>
#include <QPainter>

namespace {

// For a tab whose top is 0 the pill spans 8 to 36 and the label starts at 36 + 4 = 40, which
// leaves 23 pixels for its text.
constexpr int kNavBarHeight = 64;
constexpr int kNavPillWidth = 56;
constexpr int kNavPillHeight = 28;
constexpr int kNavPillTop = 8;
constexpr int kNavIconSize = 22;
constexpr int kNavLabelGap = 4;

}  // namespace

NavigationBar::NavigationBar(const QList<Destination>& destinations, QWidget* parent) : QTabBar(parent) {
  setExpanding(true);
  setDrawBase(false);
  setDocumentMode(true);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  setMouseTracking(true);
  for (const Destination& destination : destinations) {
    const int index = addTab(destination.label);
    setTabToolTip(index, destination.label);
    icons_.append(destination.icon);
  }
  // tabBarClicked also comes for a press on the current tab, where currentChanged would stay
  // silent, and gives -1 for a press beside the tabs.
  connect(this, &QTabBar::tabBarClicked, this, [this](int index) {
    if (index >= 0) emit chosen(index);
  });
}

// Every tab gets the same width, measured in the heavier weight of the current label so that
// choosing a tab does not change the widths. A widest label of 40 counts as 56, the pill's width.
QSize NavigationBar::tabSizeHint(int) const {
  QFont label = font();
  label.setPixelSize(theme_metrics::kTextLabel);
  label.setWeight(QFont::DemiBold);
  int widest = kNavPillWidth;
  for (int i = 0; i < count(); ++i) widest = std::max(widest, QFontMetrics(label).horizontalAdvance(tabText(i)));
  return {widest + 2 * theme_metrics::kSpaceXLarge, kNavBarHeight};
}

QSize NavigationBar::minimumTabSizeHint(int index) const { return tabSizeHint(index); }

void NavigationBar::keyPressEvent(QKeyEvent* event) {
  const int before = currentIndex();
  QTabBar::keyPressEvent(event);
  // At the end of the bar the index does not move, so the key press signals nothing.
  if (currentIndex() != before) emit chosen(currentIndex());
}

void NavigationBar::paintEvent(QPaintEvent*) {
  using namespace theme_colors;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(rect(), QColor::fromRgb(kSurface));
  painter.fillRect(QRect(0, 0, width(), 1), QColor::fromRgb(kDivider));
  // -1 matches no tab, so nothing is shaded as hovered while the pointer is elsewhere.
  const int hovered = underMouse() ? tabAt(mapFromGlobal(QCursor::pos())) : -1;
  for (int i = 0; i < count(); ++i) {
    const QRect tab = tabRect(i);
    const bool current = i == currentIndex();
    const QRectF pill(tab.center().x() - kNavPillWidth / 2.0, tab.top() + kNavPillTop, kNavPillWidth, kNavPillHeight);
    if (current || i == hovered) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(QColor::fromRgba(current ? kAccentContainer : kHoverShade));
      painter.drawRoundedRect(pill, kNavPillHeight / 2.0, kNavPillHeight / 2.0);
    }
    const QColor ink = QColor::fromRgb(!isEnabled() ? kDisabledText : current ? kOnTonalContainer : kSecondaryText);
    const QRect glyph(int(pill.center().x()) - kNavIconSize / 2, int(pill.center().y()) - kNavIconSize / 2, kNavIconSize, kNavIconSize);
    Icons::paint(painter, icons_.value(i), glyph, ink);
    QFont label = font();
    label.setPixelSize(theme_metrics::kTextLabel);
    label.setWeight(current ? QFont::DemiBold : QFont::Medium);
    painter.setFont(label);
    painter.setPen(ink);
    const int labelTop = int(pill.bottom()) + kNavLabelGap;
    painter.drawText(QRect(tab.left(), labelTop, tab.width(), tab.bottom() - labelTop), Qt::AlignHCenter | Qt::AlignTop,
                     tabText(i));
    if (current && hasFocus()) paintFocusRing(painter, pill.adjusted(-3, -3, 3, 3), kNavPillHeight / 2.0 + 3);
  }
}
