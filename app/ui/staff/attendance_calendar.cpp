/*
 * Draws a month of attendance and turns mouse and key input into dayTapped. setGrid() takes the
 * cells in date order, and cellBox() is the one place that maps an index in that list to a
 * rectangle, so painting, hit testing and dayRect() agree. Mouse and keyboard share current_,
 * which moveCurrent() keeps within the month, and both report a day through tap(), which decides
 * whether it may be pressed.
 */
#include "ui/staff/attendance_calendar.h"

#include "ui/kit/focus_ring.h"
#include "ui/kit/icons.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_contrast.h"
#include "ui/kit/theme_metrics.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kCalendarHeaderHeight = 20;
constexpr int kCalendarHeaderGap = 8;
constexpr double kCellMargin = 2;
constexpr double kCellRadius = 8;
// Cells narrower than this take the compact number and mark.
constexpr double kRoomyCell = 40;

// A field added to the cell and used in drawing or tapping must be compared here too, or setGrid()
// would drop a grid that differs only in it.
bool sameCalendarCell(const AttendancePageRules::CalendarCell& a, const AttendancePageRules::CalendarCell& b) {
  return a.date == b.date && a.status == b.status && a.isToday == b.isToday && a.isWeekend == b.isWeekend &&
         a.isFuture == b.isFuture && a.isBeforeJoin == b.isBeforeJoin && a.needsOverride == b.needsOverride &&
         a.tappable == b.tappable;
}

QColor calendarTint(QRgb colour, double opacity) {
  QColor tint = QColor::fromRgba(colour);
  tint.setAlphaF(float(opacity));
  return tint;
}

}  // namespace

// The height-for-width policy makes layouts ask heightForWidth(), so the cells stay square as the
// width changes. Strong focus lets both Tab and a click give the calendar the arrow keys.
AttendanceCalendar::AttendanceCalendar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("attendanceCalendar"));
  setFocusPolicy(Qt::StrongFocus);
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void AttendanceCalendar::setGrid(AttendancePageRules::MonthGrid grid) {
  const bool sameShownMonth = grid.year == grid_.year && grid.month == grid_.month;
  // The sizes are compared first because the loop reads both lists at the same index.
  bool same = sameShownMonth && grid.days.size() == grid_.days.size();
  for (qsizetype i = 0; same && i < grid.days.size(); ++i) same = sameCalendarCell(grid.days[i], grid_.days[i]);
  if (same) return;
  const int rowsBefore = grid_.rows;
  grid_ = std::move(grid);
  // A new grid for the month already shown, for example after a day was marked, keeps the chosen
  // day where it was.
  if (!sameShownMonth || current_ >= grid_.days.size()) {
    // A new month starts the keyboard on today when it is shown, else on the 1st.
    current_ = 0;
    for (qsizetype i = 0; i < grid_.days.size(); ++i)
      if (grid_.days[i].isToday) current_ = int(i);
  }
  // The row count sets the height, so the layout has to measure again when it changes.
  if (grid_.rows != rowsBefore) updateGeometry();
  describeCurrent();
  update();
}

void AttendanceCalendar::setTapsEnabled(bool enabled) {
  if (tapsEnabled_ == enabled) return;
  tapsEnabled_ = enabled;
  update();
}

// Gives an invalid date while the grid has no days.
QDate AttendanceCalendar::currentDay() const {
  return current_ < grid_.days.size() ? grid_.days[current_].date : QDate();
}

double AttendanceCalendar::cellSize() const { return width() / 7.0; }

// At width 420 a cell is 60 px, so five rows need 20 + 8 + 300 = 328. Rounding up keeps the last
// row from being cut, and the minimum of four rows holds room for the calendar before a grid is
// set.
int AttendanceCalendar::heightForWidth(int width) const {
  return kCalendarHeaderHeight + kCalendarHeaderGap + int(std::ceil(width / 7.0 * std::max(grid_.rows, 4)));
}

QSize AttendanceCalendar::sizeHint() const { return {420, heightForWidth(420)}; }

QSize AttendanceCalendar::minimumSizeHint() const { return {7 * 30, heightForWidth(7 * 30)}; }

// With two leading blanks, index 5 (the 6th) lands in slot 7: column 0 of the second row.
QRectF AttendanceCalendar::cellBox(int index) const {
  const int slot = grid_.leading + index;
  const double size = cellSize();
  return {(slot % 7) * size, kCalendarHeaderHeight + kCalendarHeaderGap + (slot / 7) * size, size, size};
}

// Relies on grid_.days starting at the 1st with no gaps, so that the day number less one is the
// index.
QRect AttendanceCalendar::dayRect(const QDate& day) const {
  if (day.year() != grid_.year || day.month() != grid_.month) return {};
  return cellBox(day.day() - 1).toAlignedRect();
}

void AttendanceCalendar::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  paintHeader(painter);
  const QRectF dirty = event->rect();
  for (qsizetype i = 0; i < grid_.days.size(); ++i) {
    const QRectF box = cellBox(int(i));
    if (box.intersects(dirty)) paintDay(painter, grid_.days[i], box);
  }
  // Drawn after the days so that no neighbouring cell covers the ring.
  if (hasFocus() && current_ < grid_.days.size())
    paintFocusRing(painter, cellBox(current_).adjusted(1, 1, -1, -1), kCellRadius);
}

void AttendanceCalendar::paintHeader(QPainter& painter) const {
  static const QString letters[7] = {QStringLiteral("M"), QStringLiteral("T"), QStringLiteral("W"), QStringLiteral("T"),
                                     QStringLiteral("F"), QStringLiteral("S"), QStringLiteral("S")};
  QFont font = this->font();
  font.setPixelSize(theme_metrics::kTextSmall);
  font.setBold(true);
  painter.setFont(font);
  const QColor surface = palette().color(QPalette::Window);
  const QColor weekend = readableText(QColor::fromRgb(theme_colors::kRed), surface);
  const double size = cellSize();
  for (int column = 0; column < 7; ++column) {
    painter.setPen(column >= 5 ? weekend : QColor::fromRgb(theme_colors::kText));
    painter.drawText(QRectF(column * size, 0, size, kCalendarHeaderHeight), Qt::AlignCenter, letters[column]);
  }
}

// The fill and the border pick their colours separately, each by its first matching case. A marked
// weekend therefore keeps the weekend fill but gets the status border and dot, and today's border
// wins over the others.
void AttendanceCalendar::paintDay(QPainter& painter, const AttendancePageRules::CalendarCell& cell,
                                  const QRectF& box) const {
  const QRectF inner = box.adjusted(kCellMargin, kCellMargin, -kCellMargin, -kCellMargin);
  const bool greyed = cell.isFuture || cell.isBeforeJoin;
  const std::optional<QRgb> shownStatus =
      cell.status ? AttendancePageRules::statusColour(*cell.status) : std::optional<QRgb>();
  const bool hasStatus = shownStatus.has_value();
  // The 0 is only a filler: each use of statusColour below is behind hasStatus.
  const QRgb statusColour = shownStatus.value_or(0);

  QColor fill = Qt::transparent;
  if (greyed) fill = QColor::fromRgb(theme_colors::kDividerLight);
  else if (cell.needsOverride) fill = QColor::fromRgb(theme_colors::kPendingContainer);
  else if (cell.isWeekend) fill = QColor::fromRgb(theme_colors::kPageBackground);
  else if (hasStatus) fill = calendarTint(statusColour, 0.1);

  QPen border(Qt::transparent, 1);
  if (cell.isToday) border = QPen(QColor::fromRgb(theme_colors::kAccent), 2);
  else if (greyed) border.setColor(QColor::fromRgb(theme_colors::kDivider));
  else if (cell.needsOverride) border.setColor(QColor::fromRgb(theme_colors::kPendingBorder));
  else if (hasStatus) border.setColor(QColor::fromRgb(statusColour));
  painter.setPen(border);
  painter.setBrush(fill);
  // A pen straddles its path, so the half-pixel inset keeps a one-pixel border within `inner`.
  painter.drawRoundedRect(inner.adjusted(0.5, 0.5, -0.5, -0.5), kCellRadius, kCellRadius);

  // Cells are a seventh of the width, so the roomy form starts just above 280 px.
  const bool roomy = box.width() > kRoomyCell;
  const double markSize = roomy ? 12 : 8;
  QFont font = this->font();
  font.setPixelSize(roomy ? theme_metrics::kTextBody : theme_metrics::kTextCaption);
  font.setBold(cell.isToday);
  font.setStrikeOut(cell.isBeforeJoin);
  painter.setFont(font);
  QColor number = QColor::fromRgb(theme_colors::kText);
  if (greyed) number = QColor::fromRgb(theme_colors::kBorderLight);
  else if (cell.isToday) number = QColor::fromRgb(theme_colors::kAccentText);
  painter.setPen(number);
  // In a 60 px cell `inner` is 56 high: the number ends at 33.6 and the 12 px mark runs from 36.6
  // to 48.6, still inside.
  const QRectF numberBox(inner.left(), inner.top(), inner.width(), inner.height() * 0.6);
  painter.drawText(numberBox, Qt::AlignHCenter | Qt::AlignBottom, QString::number(cell.date.day()));

  const QRectF mark(inner.center().x() - markSize / 2, numberBox.bottom() + 3, markSize, markSize);
  // The lock wins over a status on a day before joining, while a future day that has a status
  // still shows its dot.
  if (hasStatus && !cell.isBeforeJoin) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgb(statusColour));
    painter.drawEllipse(mark);
  } else if (cell.isBeforeJoin) {
    Icons::paint(painter, QStringLiteral("lock"), mark, QColor::fromRgb(theme_colors::kBorderLight));
  } else if (cell.needsOverride) {
    Icons::paint(painter, QStringLiteral("warning"), mark, QColor::fromRgb(theme_colors::kOrange300));
  }
}

// The bounds check also covers Enter on an empty grid, where current_ is 0 but there is no day.
void AttendanceCalendar::tap(int index) {
  if (!tapsEnabled_ || index < 0 || index >= grid_.days.size() || !grid_.days[index].tappable) return;
  emit dayTapped(grid_.days[index].date);
}

// A step past either end stops at that end: Down from the 28th of a 30-day month asks for index 34
// and gets 29, the 30th; Up from the 3rd asks for -5 and gets the 1st.
void AttendanceCalendar::moveCurrent(int to) {
  if (grid_.days.isEmpty()) return;
  const int bounded = std::clamp(to, 0, int(grid_.days.size()) - 1);
  if (bounded == current_) return;
  const QRect before = cellBox(current_).toAlignedRect();
  current_ = bounded;
  describeCurrent();
  // Only the old and the new cell are repainted, each two pixels wider so that no edge of the ring
  // stays behind.
  update(before.adjusted(-2, -2, 2, 2));
  update(cellBox(current_).toAlignedRect().adjusted(-2, -2, 2, 2));
}

// The day is painted, not a widget of its own, so assistive tools learn the choice from this text.
// It must be renewed whenever current_ or the grid changes.
void AttendanceCalendar::describeCurrent() {
  if (current_ >= grid_.days.size()) return;
  const AttendancePageRules::CalendarCell& cell = grid_.days[current_];
  QString text = AttendancePageRules::dayTitle(cell.date);
  if (cell.status) text += QStringLiteral(": ") + AttendancePageRules::statusLabel(*cell.status);
  setAccessibleDescription(text);
}

// A click moves the keyboard's choice even to a day that cannot be tapped; tap() then decides
// whether the page hears of it. A release on a blank slot or the header does nothing.
void AttendanceCalendar::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  for (qsizetype i = 0; i < grid_.days.size(); ++i) {
    if (!cellBox(int(i)).contains(event->position())) continue;
    moveCurrent(int(i));
    tap(int(i));
    return;
  }
}

void AttendanceCalendar::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Left: moveCurrent(current_ - 1); break;
    case Qt::Key_Right: moveCurrent(current_ + 1); break;
    case Qt::Key_Up: moveCurrent(current_ - 7); break;
    case Qt::Key_Down: moveCurrent(current_ + 7); break;
    case Qt::Key_Home: moveCurrent(0); break;
    // On an empty grid this asks for -1, which moveCurrent() drops before it clamps.
    case Qt::Key_End: moveCurrent(int(grid_.days.size()) - 1); break;
    default:
      if (isPressKey(event)) {
        tap(current_);
        break;
      }
      // Keys not used here go to the base class and return before accept(), so a parent can still
      // handle them.
      return QWidget::keyPressEvent(event);
  }
  event->accept();
}
