#include "app_launch.h"

#include "app_services.h"
#include "async/spawn.h"
#include "ui/shell/shell_root.h"
#include "ui/shell/update_check.h"

#include <QMainWindow>

namespace {

// The parts of the shell that no screen owns, living as long as the window.
class ShellParts : public QObject {
public:
  explicit ShellParts(QObject* parent) : QObject(parent) {}
  NoUpdateCheck updates;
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
                       .fonts = services.fonts};
}

ShellRoot* launchShell(QMainWindow* window, AppServices& services, UiMotion motion) {
  auto* parts = new ShellParts(window);
  auto* root = new ShellRoot(shellServicesOf(services, parts->updates), motion, window);
  window->setCentralWidget(root);
  spawn([root]() -> Task<> { co_await root->start(); });
  return root;
}
