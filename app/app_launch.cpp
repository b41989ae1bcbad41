#include "app_launch.h"

#include "app_services.h"
#include "async/spawn.h"
#include "platform/installed_version.h"
#include "platform/installer_hand_over.h"
#include "ui/shell/first_frame.h"
#include "ui/shell/shell_root.h"
#include "ui/update/app_update_service.h"

#include <QMainWindow>
#include <QPointer>

namespace {

// The updater works beside the application's data, in the user's own folders.
AppUpdateService::Settings updateSettings(AppServices& services) {
  const QString dataFolder = services.database.folder();
  return {.backendUrl = services.backend.url(),
          .supportFolder = dataFolder,
          .workFolder = dataFolder + QStringLiteral("/updates"),
          .installedVersion = InstalledVersion::version(),
          .installedBuild = InstalledVersion::buildNumber().toInt()};
}

// The parts of the shell that no screen owns, living as long as the window.
class ShellParts : public QObject {
public:
  ShellParts(const AppUpdateService::Settings& settings, QObject* parent)
      : QObject(parent), handOver(platformInstallerHandOver(settings.workFolder)), updates(settings, *handOver) {}
  std::unique_ptr<InstallerHandOver> handOver;
  AppUpdateService updates;
};

}  // namespace

ShellServices shellServicesOf(AppServices& services, UpdateCheck& updates) {
  return ShellServices{.state = services.state,
                       .store = services.store,
                       .env = services.env,
                       .auth = services.auth,
                       .signIn = services.signIn,
                       .permissions = services.permissions,
                       .permissionRealtime = services.permissionRealtime,
                       .sync = services.sync,
                       .cloudSettings = services.cloudSettings,
                       .appLockStore = services.appLockStore,
                       .appLock = services.appLock,
                       .credentialClaim = services.credentialClaim,
                       .updates = updates,
                       .fonts = services.fonts,
                       .resetAllData = services.resetAllData,
                       .deviceSlots = services.deviceSlots,
                       .userAdministration = services.userAdministration,
                       .credentials = services.credentials,
                       .staffRoles = services.staffRoles,
                       .accessFunctions = services.accessFunctions,
                       .userDevices = services.userDevices,
                       .stamps = services.stamps};
}

ShellRoot* launchShell(QMainWindow* window, AppServices& services, UiMotion motion) {
  auto* parts = new ShellParts(updateSettings(services), window);
  auto* root = new ShellRoot(shellServicesOf(services, parts->updates), motion, window);
  window->setCentralWidget(root);
  // The start-up's first use of the store converts a file of an earlier layout: the splash, on
  // screen by then, says how far that has come.
  services.database.setLayoutProgress([root = QPointer<ShellRoot>(root)](const LayoutProgress& progress) {
    if (root) root->showLayoutProgress(progress);
  });
  // The window and its splash come first: the start-up's load runs once they are on screen.
  spawn([root]() -> Task<> {
    co_await firstFrameOnScreen(root);
    co_await root->start();
  });
  return root;
}
