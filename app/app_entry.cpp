#include "app_entry.h"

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
  window->setCentralWidget(makeRootContent(window));
  return true;
}
