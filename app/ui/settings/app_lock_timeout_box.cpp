/*
 * Keeps each timeout option as an integer in its drop-down item, so a choice is read back from the
 * data and not from the label or position.
 */
#include "ui/settings/app_lock_timeout_box.h"

#include "ui/kit/icons.h"
#include "ui/kit/theme_colors.h"
#include "ui/settings/app_lock_rules.h"
#include "ui/settings/app_lock_texts.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace AppLockTimeoutBox {

QComboBox* make(QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setAccessibleName(AppLockTexts::kTimeout);
  const QIcon timer = Icons::icon(QStringLiteral("lock_clock"), QColor::fromRgb(theme_colors::kMutedText));
  for (const auto& [option, label] : AppLockRules::timeoutChoices()) box->addItem(timer, label, int(option));
  return box;
}

void show(QComboBox* box, AppLockTimeoutOption option) {
  const QSignalBlocker quiet(box);
  // An option without an item gives index -1, which leaves the box with nothing selected.
  box->setCurrentIndex(box->findData(int(option)));
}

AppLockTimeoutOption chosen(const QComboBox* box) {
  return static_cast<AppLockTimeoutOption>(box->currentData().toInt());
}

}  // namespace AppLockTimeoutBox
