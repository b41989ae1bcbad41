#pragma once

// The updater as the splash screen uses it: the widget-free updater (flows/app_updater.h) and the
// offer of a newer release in the update dialog. The composition root owns the one instance.

#include "flows/app_updater.h"
#include "ui/update/update_check.h"

class AppUpdateService : public AppUpdater, public UpdateCheck {
public:
  using AppUpdater::AppUpdater;

  Task<std::optional<QString>> checkUpdateFlag() override { return AppUpdater::checkUpdateFlag(); }
  Task<> checkForUpdates(QWidget* context, DialogPresenter& dialogs) override;
};
