#include "ui/home/period_picker.h"

#include "ui/shell/shell_icons.h"
#include "ui/home/overview_cards.h"
#include "ui/shell/shell_icons.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

PeriodPicker::PeriodPicker(QWidget* parent) : QFrame(parent), icon_(new QLabel(this)), box_(new QComboBox(this)) {
  setObjectName(QStringLiteral("periodPicker"));
  setStyleSheet(
      QStringLiteral("#periodPicker { background: #F5F5F5; border: 1px solid #BDBDBD; border-radius: 8px; }"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 2, 4, 2);
  row->setSpacing(4);
  row->addWidget(icon_);
  row->addWidget(box_);
  box_->setObjectName(QStringLiteral("periodBox"));
  box_->setFocusPolicy(Qt::TabFocus);
  for (const OverviewPeriod& period : overviewPeriods()) box_->addItem(period.label, period.key);
  connect(box_, &QComboBox::activated, this, [this] { emit periodChosen(period()); });
  showPeriod(kAllTimePeriod);
  wide_ = false;
  setWide(true);
}

QString PeriodPicker::period() const { return box_->currentData().toString(); }

void PeriodPicker::showPeriod(const QString& key) {
  const QSignalBlocker quiet(box_);
  box_->setCurrentIndex(std::max(0, box_->findData(key)));
}

void PeriodPicker::setWide(bool wide) {
  if (wide == wide_) return;
  wide_ = wide;
  const int iconPx = wide ? 16 : 14;
  const int textPx = wide ? 13 : 12;
  icon_->setText(QStringLiteral("<span style=\"font-family: '%1'; font-size: %2px; color: #616161;\">%3</span>")
                     .arg(ShellIcons::family())
                     .arg(iconPx)
                     .arg(ShellIcons::glyph(QStringLiteral("calendar_today"))));
  box_->setStyleSheet(QStringLiteral("QComboBox { border: none; background: transparent; color: #424242;"
                                     " font-size: %1px; padding: 2px 4px; }")
                          .arg(textPx));
}
