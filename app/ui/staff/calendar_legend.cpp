/*
 * Paints the calendar's key and works out its own line wrapping. The constructor fills the entries
 * once, from the status list followed by the two day marks. layoutFor turns a width into one box
 * per entry, and both heightForWidth and paintEvent go through it, so the height reported to the
 * parent layout agrees with what is drawn at that width. An entry with an empty icon name is drawn
 * as a dot, any other as its icon.
 */
#include "ui/staff/calendar_legend.h"

#include "ui/kit/icons.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/staff/attendance_page_rules.h"
#include "ui/staff/attendance_texts.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int kLegendDot = 10;
constexpr int kLegendIcon = 12;
constexpr int kLegendGap = 4;
constexpr int kLegendEntrySpacing = 16;
constexpr int kLegendLineSpacing = 8;
constexpr int kLegendLineHeight = 16;

}  // namespace

CalendarLegend::CalendarLegend(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("calendarLegend"));
  for (const AttendancePageRules::StatusLook& look : AttendancePageRules::statuses())
    entries_.append({look.label, look.colour, QString()});
  entries_.append({AttendanceTexts::kBeforeJoin, theme_colors::kBorderLight, QStringLiteral("lock")});
  entries_.append({AttendanceTexts::kNeedsOverride, theme_colors::kOrange300, QStringLiteral("warning")});
  QStringList labels;
  for (const Entry& entry : entries_) labels << entry.label;
  // The labels are painted rather than held in child widgets, so assistive tools get them through
  // this name.
  setAccessibleName(labels.join(QStringLiteral(", ")));
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // Lets a parent layout ask for the height that suits the width it gives, so a narrow pane makes
  // room for further lines.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

// Derived from the widget's current font at each call; measuring and painting share it, since text
// painted in another font would not fit the measured boxes.
QFont CalendarLegend::labelFont() const {
  QFont font = this->font();
  font.setPixelSize(theme_metrics::kTextCaption);
  return font;
}

int CalendarLegend::entryWidth(const Entry& entry) const {
  const int mark = entry.icon.isEmpty() ? kLegendDot : kLegendIcon;
  return mark + kLegendGap + QFontMetrics(labelFont()).horizontalAdvance(entry.label);
}

// Fills lines greedily and centres each one. With width 100 and entries 40, 40 and 30 wide, the
// first two make 40 + 16 + 40 = 96 and fit, while the third would make 142 and wraps. The first
// line then starts at x = 2 with its second box at 58, and the third entry sits at x = 35, 24
// lower.
QList<QRectF> CalendarLegend::layoutFor(int width) const {
  QList<QRectF> boxes;
  QList<int> line;  // indices of the entries of the line being filled
  int lineWidth = 0;
  int top = 0;
  const auto placeLine = [&] {
    double x = (width - lineWidth) / 2.0;
    for (int index : line) {
      const int w = entryWidth(entries_[index]);
      boxes[index] = QRectF(x, top, w, kLegendLineHeight);
      x += w + kLegendEntrySpacing;
    }
    top += kLegendLineHeight + kLegendLineSpacing;
    line.clear();
    lineWidth = 0;
  };
  for (qsizetype i = 0; i < entries_.size(); ++i) {
    // A placeholder keeps boxes in step with entries_, because placeLine later writes the real box
    // by index.
    boxes.append(QRectF());
    const int w = entryWidth(entries_[i]);
    const int grown = line.isEmpty() ? w : lineWidth + kLegendEntrySpacing + w;
    // The check for an empty line gives an entry wider than the widget a line of its own without
    // placing an empty line before it.
    if (!line.isEmpty() && grown > width) placeLine();
    // Worked out again because placeLine may just have emptied the line.
    lineWidth = line.isEmpty() ? w : lineWidth + kLegendEntrySpacing + w;
    line.append(int(i));
  }
  // The loop places a line when the next entry overflows it, so the last line is still waiting
  // here.
  if (!line.isEmpty()) placeLine();
  return boxes;
}

int CalendarLegend::heightForWidth(int width) const {
  const QList<QRectF> boxes = layoutFor(width);
  // The last entry is on the lowest line, so its bottom is the full height without trailing
  // spacing: two lines give 16 + 8 + 16 = 40.
  return boxes.isEmpty() ? 0 : int(boxes.last().bottom());
}

QSize CalendarLegend::sizeHint() const { return {420, heightForWidth(420)}; }

void CalendarLegend::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setFont(labelFont());
  const QList<QRectF> boxes = layoutFor(width());
  for (qsizetype i = 0; i < entries_.size(); ++i) {
    const Entry& entry = entries_[i];
    const QRectF& box = boxes[i];
    const int mark = entry.icon.isEmpty() ? kLegendDot : kLegendIcon;
    // Centres the mark in the line: a dot of 10 in a line of 16 starts 3 below its top, an icon of
    // 12 starts 2 below.
    const QRectF markBox(box.left(), box.center().y() - mark / 2.0, mark, mark);
    if (entry.icon.isEmpty()) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(QColor::fromRgb(entry.colour));
      painter.drawEllipse(markBox);
    } else {
      Icons::paint(painter, entry.icon, markBox, QColor::fromRgb(entry.colour));
    }
    painter.setPen(QColor::fromRgb(theme_colors::kMutedText));
    // The text starts after the mark and gap that entryWidth counted; the two must change together
    // or labels get too little room.
    painter.drawText(box.adjusted(mark + kLegendGap, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, entry.label);
  }
}
