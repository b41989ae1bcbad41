#include "app_entry.h"

#include "platform/app_paths.h"
#include "store/data_folder_lock.h"

#include <QLabel>
#include <QMainWindow>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>

namespace {
std::vector<std::string>& receivedArguments() {
  static std::vector<std::string> arguments;
  return arguments;
}

// Held from the start until the process ends: one application per data folder.
std::unique_ptr<DataFolderLock>& dataFolderLock() {
  static std::unique_ptr<DataFolderLock> lock;
  return lock;
}

// Takes the data folder before anything touches the database in it; says why not on standard
// error.
bool lockDataFolder() {
  auto lock = std::make_unique<DataFolderLock>(AppPaths::applicationSupportDirectory());
  if (!lock->tryLock()) {
    std::fprintf(stderr, "%s\n", lock->refusal().toLocal8Bit().constData());
    std::fflush(stderr);
    return false;
  }
  dataFolderLock() = std::move(lock);
  return true;
}

// The root content of the main window, until the application shell takes its place.
QWidget* makeRootContent(QWidget* parent) {
  auto* root = new QWidget(parent);
  root->setObjectName(QStringLiteral("merovaneRoot"));
  auto* layout = new QVBoxLayout(root);
  auto* title = new QLabel(QStringLiteral("Merovane"), root);
  title->setAlignment(Qt::AlignCenter);
  layout->addWidget(title);
  return root;
}
}  // namespace

const std::vector<std::string>& applicationArguments() { return receivedArguments(); }

extern "C" MEROVANE_APP_EXPORT bool merovane_app_main(QMainWindow* window, int argumentCount,
                                                      const char* const* arguments) {
  if (window == nullptr || argumentCount < 0 || (argumentCount > 0 && arguments == nullptr)) return false;
  receivedArguments().assign(arguments, arguments + argumentCount);
  if (!dataFolderLock() && !lockDataFolder()) return false;
  window->setCentralWidget(makeRootContent(window));
  return true;
}
