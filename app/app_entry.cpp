#include "app_entry.h"

#include "app_services.h"

#include <QLabel>
#include <QMainWindow>
#include <QVBoxLayout>

namespace {
std::vector<std::string>& receivedArguments() {
  static std::vector<std::string> arguments;
  return arguments;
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
  // The composition root: every service is built here, once, and lives as long as the window.
  auto* services = new AppServices(AppServices::Settings::defaults(), window);
  services->setObjectName(QStringLiteral("merovaneServices"));
  services->env.loadForStartup();
  window->setCentralWidget(makeRootContent(window));
  return true;
}
