/*
 * Lays out a check box, its title and a subtitle in a grid, and keeps the on/off state in the
 * check box alone. A click on the box or elsewhere on the row ends in the box's toggled signal,
 * which is passed on as turned; showValue changes the state with that path silenced.
 */
#include "ui/kit/settings_switch.h"

#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QGridLayout>
#include <QMouseEvent>

SettingsSwitch::SettingsSwitch(const QString& title, const QString& line, QWidget* parent) : QWidget(parent) {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(theme_metrics::kSpaceMedium);
  grid->setVerticalSpacing(theme_metrics::kSpaceTiny);
  box_ = new QCheckBox(this);
  box_->setAccessibleName(title);
  // The labels are separate widgets, so the box carries both texts itself for a screen reader.
  box_->setAccessibleDescription(line);
  grid->addWidget(box_, 0, 0);
  auto* heading = new QLabel(title, this);
  heading->setWordWrap(true);
  setTextRole(heading, TextRole::bodyStrong);
  grid->addWidget(heading, 0, 1);
  auto* subtitle = new QLabel(line, this);
  subtitle->setWordWrap(true);
  setTextRole(subtitle, TextRole::note);
  grid->addWidget(subtitle, 1, 0, 1, 2);
  grid->setColumnStretch(1, 1);
  connect(box_, &QCheckBox::toggled, this, &SettingsSwitch::turned);
}

bool SettingsSwitch::isOn() const { return box_->isChecked(); }

void SettingsSwitch::showValue(bool on) {
  // Blocks all of the box's signals until the function returns, so code connected directly to
  // box() hears nothing either.
  const QSignalBlocker quiet(box_);
  box_->setChecked(on);
}

void SettingsSwitch::setChangeable(bool changeable) { box_->setEnabled(changeable); }

void SettingsSwitch::mouseReleaseEvent(QMouseEvent* event) {
  // The texts take no clicks of their own, so a click on them lands here and turns the switch.
  if (event->button() == Qt::LeftButton && box_->isEnabled() && rect().contains(event->position().toPoint()))
    box_->click();
  // Reached after the click as well; a release outside the row, as after dragging off it, changes
  // nothing.
  QWidget::mouseReleaseEvent(event);
}
