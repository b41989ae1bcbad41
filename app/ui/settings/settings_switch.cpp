/*
 * A titled checkbox with an explanatory line below it, which reports the user's turns and can be
 * set from code without reporting.
 */
#include "ui/settings/settings_switch.h"

#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

SettingsSwitch::SettingsSwitch(const QString& title, const QString& line, QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(theme_metrics::kSpaceTiny);
  box_ = new QCheckBox(title, this);
  ThemeStyle::text(box_, theme_metrics::kTextBody, theme_metrics::kWeightSemiBold, theme_colors::kHeadingText);
  column->addWidget(box_);
  auto* subtitle = new QLabel(line, this);
  subtitle->setWordWrap(true);
  ThemeStyle::text(subtitle, theme_metrics::kTextLabel, 0, theme_colors::kMutedText);
  column->addWidget(subtitle);
  // Passes the box's signal on unchanged, so whatever silences the box also silences turned().
  connect(box_, &QCheckBox::toggled, this, &SettingsSwitch::turned);
}

bool SettingsSwitch::isOn() const { return box_->isChecked(); }

void SettingsSwitch::showValue(bool on) {
  // Blocks the box's signals until the end of this method. Without it, showing a stored value
  // would look like a user's turn, and the cards would save it again.
  const QSignalBlocker quiet(box_);
  box_->setChecked(on);
}

// Only the box is disabled; showValue() still works on it.
void SettingsSwitch::setChangeable(bool changeable) { box_->setEnabled(changeable); }
