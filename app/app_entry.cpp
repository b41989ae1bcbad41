#include "app_entry.h"

#include "app_launch.h"
#include "app_services.h"
#include "platform/memory_tuning.h"
#include "store/data_folder_lock.h"

#include <QMainWindow>

#include <cstdio>
#include <memory>

namespace {
std::vector<std::string>& receivedArguments() {
  static std::vector<std::string> arguments;
  return arguments;
}
}  // namespace

const std::vector<std::string>& applicationArguments() { return receivedArguments(); }

extern "C" MEROVANE_APP_EXPORT bool merovane_app_main(QMainWindow* window, int argumentCount,
                                                      const char* const* arguments) {
  if (window == nullptr || argumentCount < 0 || (argumentCount > 0 && arguments == nullptr)) return false;
  receivedArguments().assign(arguments, arguments + argumentCount);
  keepLargeBlocksInHeap();
  // One application per data folder: the lock is taken before anything touches the database.
  const AppServices::Settings settings = AppServices::Settings::defaults();
  auto lock = std::make_unique<DataFolderLock>(settings.dataFolder);
  if (!lock->tryLock()) {
    std::fprintf(stderr, "%s\n", lock->refusal().toLocal8Bit().constData());
    std::fflush(stderr);
    return false;
  }
  // The composition root: every service is built here, once, and lives as long as the window.
  auto* services = new AppServices(settings, window);
  services->dataFolderLock = std::move(lock);
  services->setObjectName(QStringLiteral("merovaneServices"));
  launchShell(window, *services, UiMotion::on());
  return true;
}
