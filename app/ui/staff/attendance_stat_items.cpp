/*
 * Shows one count square with a caption for each status of AttendancePageRules. The constructor
 * creates the columns in the order of the status list and keeps the count labels in counts_;
 * setCounts fills them by position, and countsText reads them back as displayed. The figures stand
 * at 0 until the first setCounts.
 */
#include "ui/staff/attendance_stat_items.h"

#include "ui/kit/chip_roles.h"
#include "ui/kit/text_roles.h"
#include "ui/staff/attendance_page_rules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kStatSquare = 48;

}  // namespace

AttendanceStatItems::AttendanceStatItems(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("attendanceSummary"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  for (const AttendancePageRules::StatusLook& look : AttendancePageRules::statuses()) {
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    auto* count = new QLabel(QStringLiteral("0"), this);
    count->setAlignment(Qt::AlignCenter);
    count->setFixedSize(kStatSquare, kStatSquare);
    // The square itself reads as a bare number, so it carries the status label as its accessible
    // name.
    count->setAccessibleName(look.label);
    setChipRole(count, look.count);
    auto* label = new QLabel(look.label, this);
    label->setAlignment(Qt::AlignCenter);
    setTextRole(label, TextRole::caption);
    column->addWidget(count, 0, Qt::AlignHCenter);
    column->addWidget(label);
    row->addLayout(column, 1);
    counts_.append(count);
  }
}

void AttendanceStatItems::setCounts(const AttendanceDayCounts& counts) {
  // This order must match statuses(), since values[i] goes into the square built for the i-th
  // status; reordering one side alone would put counts under the wrong captions. The loop also
  // needs at least four squares.
  const int values[4] = {counts.present, counts.absent, counts.halfDay, counts.leave};
  for (int i = 0; i < 4; ++i) {
    const QString text = QString::number(values[i]);
    if (counts_[i]->text() != text) counts_[i]->setText(text);
  }
}

QString AttendanceStatItems::countsText() const {
  QStringList texts;
  for (const QLabel* count : counts_) texts << count->text();
  return texts.join(QLatin1Char(' '));
}
