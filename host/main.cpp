#include "entry_point_arguments.h"
#include "guarded_application.h"
#include "host_runner.h"
#ifdef _WIN32
#include "windows_host.h"
#endif

#include <QIcon>

int main(int argc, char** argv) {
#ifdef _WIN32
  attachConsole();
  initialiseComApartment();
  const std::vector<std::string> arguments = entryPointArgumentsFromCommandLine();
#else
  // Taken before QApplication removes the options it understands itself.
  const std::vector<std::string> arguments = entryPointArguments(argc, argv);
#endif

  GuardedApplication application(argc, argv);
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/merovane/merovane.png")));
  // The desktop matches the windows with the installed launcher entry (and its icon) by this name.
  QGuiApplication::setDesktopFileName(QStringLiteral(MEROVANE_APP_ID));
  // The data folder is found beside the program, wherever it is started from.
  const int exitCode = runHost(QCoreApplication::applicationDirPath(), arguments);

#ifdef _WIN32
  uninitialiseComApartment();
#endif
  return exitCode;
}
