#pragma once

// The "Require unlock after" drop-down of the app lock card and its set-up dialog.

#include "access/app_lock_settings.h"

class QComboBox;
class QWidget;

namespace AppLockTimeoutBox {
// A drop-down of the four timeouts, in their order, by their labels.
QComboBox* make(QWidget* parent);
// Shows `option` without announcing it as the user's choice.
void show(QComboBox* box, AppLockTimeoutOption option);
AppLockTimeoutOption chosen(const QComboBox* box);
}  // namespace AppLockTimeoutBox
