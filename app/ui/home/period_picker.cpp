/*
 * Wraps a combo box whose entries carry a period key as data behind the visible label. A user's
 * choice goes out as periodChosen() with that key, while showPeriod() moves the selection from
 * code without a signal, so the owner can set the picker in answer to its own signal.
 */
#include "ui/home/period_picker.h"

#include "ui/kit/field_roles.h"
#include "ui/kit/icons.h"
#include "ui/home/overview_cards.h"
#include "ui/kit/surface_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

PeriodPicker::PeriodPicker(QWidget* parent) : QFrame(parent), icon_(new QLabel(this)), box_(new QComboBox(this)) {
  setObjectName(QStringLiteral("periodPicker"));
  setSurfaceRole(this, SurfaceRole::periodBox);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 2, 4, 2);
  row->setSpacing(4);
  row->addWidget(icon_);
  row->addWidget(box_);
  box_->setObjectName(QStringLiteral("periodBox"));
  box_->setFocusPolicy(Qt::TabFocus);
  for (const OverviewPeriod& period : overviewPeriods()) box_->addItem(period.label, period.key);
  // activated() comes from user interaction and also fires when the current entry is picked again,
  // so the receiver must expect an unchanged key.
  connect(box_, &QComboBox::activated, this, [this] { emit periodChosen(period()); });
  showPeriod(kAllTimePeriod);
  // The flag is turned off first because setWide() returns early on an equal value; without this
  // the icon and the field role would not be set at the start.
  wide_ = false;
  setWide(true);
}

QString PeriodPicker::period() const { return box_->currentData().toString(); }

void PeriodPicker::showPeriod(const QString& key) {
  const QSignalBlocker quiet(box_);
  // findData() gives -1 for an unknown key, and the maximum turns that into 0, the first period.
  box_->setCurrentIndex(std::max(0, box_->findData(key)));
}

void PeriodPicker::setWide(bool wide) {
  if (wide == wide_) return;
  wide_ = wide;
  using namespace theme_metrics;
  const int iconPx = wide ? kTextSubtitle : kTextBody;
  icon_->setText(ThemeStyle::glyphText(QStringLiteral("calendar_today"), iconPx, theme_colors::kMutedText));
  setFieldRole(box_, wide ? FieldRole::periodChoice : FieldRole::narrowPeriodChoice);
}
