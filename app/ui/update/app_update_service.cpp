/*
 * Offers a newer release over a given screen and finishes once the offer is answered or there is
 * nothing to offer. The release information is loaded first, then compared with the installed
 * version and build, and only then is a dialog built around a callback into the updater.
 */
#include "ui/update/app_update_service.h"

#include "flows/update_texts.h"
#include "ui/kit/dialog_presenter.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/update/update_dialog.h"

#include <QPointer>
#include <QWidget>

using namespace std::chrono_literals;

Task<> AppUpdateService::checkForUpdates(QWidget* context, DialogPresenter& dialogs) {
  // The screen can be destroyed while the load is awaited; the guarded pointer then turns null and
  // the check ends quietly.
  QPointer<QWidget> shown(context);
  const std::optional<UpdateInfo> info = co_await loadUpdateInfo();
  if (!info || !info->isNewerThan(settings().installedVersion, settings().installedBuild)) co_return;
  if (!shown) co_return;
  // After a failed update the message replaces the offer: the coroutine returns here even when no
  // snack bar host is found.
  if (previousUpdateFailed()) {
    if (SnackBarHost* host = SnackBarHost::of(shown)) {
      const bool windows = settings().platform == UpdatePlatform::Windows;
      host->showMessage(update_texts::previousUpdateFailed(windows), 6s);
    }
    co_return;
  }
  // The release information is copied into the callback because a running download can outlast
  // this coroutine and its locals. The service itself is captured by pointer and must outlive the
  // download.
  UpdateDialog::StartUpdate start = [this, info = *info](std::function<void(double)> onProgress,
                                                         std::function<void(QString)> onStatus) {
    return downloadAndInstall(info, std::move(onProgress), std::move(onStatus));
  };
  // Guarded because the parent window may delete the dialog while it is being shown.
  QPointer<UpdateDialog> dialog =
      new UpdateDialog(*info, settings().installedVersion, std::move(start), shown->window());
  co_await dialogs.show(dialog);
  if (dialog) dialog->deleteLater();
}
