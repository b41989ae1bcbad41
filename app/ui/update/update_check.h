#pragma once

// The splash screen's two update steps: whether the application was just updated (the version it
// was updated to), and the check for a newer release, which may hold the splash while its dialog
// is open. AppUpdateService (app_update_service.h) is the application's; NoUpdateCheck serves screens tested
// without one.

#include "async/task.h"

#include <QString>
#include <optional>

class DialogPresenter;
class QWidget;

class UpdateCheck {
public:
  virtual ~UpdateCheck() = default;
  // The version the application was just updated to, once; none otherwise.
  virtual Task<std::optional<QString>> checkUpdateFlag() = 0;
  // Ends when the update offer (if any) has been answered. `context` is the screen it shows over;
  // the offer's dialog opens through `dialogs`.
  virtual Task<> checkForUpdates(QWidget* context, DialogPresenter& dialogs) = 0;
};

// No updater yet: no update was installed and none is offered.
class NoUpdateCheck final : public UpdateCheck {
public:
  Task<std::optional<QString>> checkUpdateFlag() override { co_return std::nullopt; }
  Task<> checkForUpdates(QWidget*, DialogPresenter&) override { co_return; }
};
