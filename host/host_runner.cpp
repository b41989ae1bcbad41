#include "host_runner.h"

#include "host_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include <cstdio>

namespace {

int failed(const QString& reason) {
  std::fprintf(stderr, "%s\n", kCreateFailedMessage);
  if (!reason.isEmpty()) std::fprintf(stderr, "%s\n", reason.toLocal8Bit().constData());
  std::fflush(stderr);
  return 1;
}

}  // namespace

QString applicationLibraryPath(const QString& dataDirectory) {
  return QDir(dataDirectory).filePath(QStringLiteral(MEROVANE_APP_LIBRARY_NAME));
}

MerovaneAppMain loadApplicationEntry(const QString& dataDirectory, QString* error) {
  // Never unloaded: the window's content and the application's single instances live in it
  // until the process ends.
  QLibrary library(applicationLibraryPath(dataDirectory));
  if (!library.load()) {
    if (error) *error = library.errorString();
    return nullptr;
  }
  auto entry = reinterpret_cast<MerovaneAppMain>(library.resolve(kMerovaneAppMainSymbol));
  if (entry == nullptr && error) {
    *error = QStringLiteral("%1 has no entry point %2.")
                 .arg(library.fileName(), QString::fromLatin1(kMerovaneAppMainSymbol));
  }
  return entry;
}

int runHost(const QString& programDirectory, const std::vector<std::string>& arguments) {
  QString error;
  const MerovaneAppMain entry = loadApplicationEntry(QDir(programDirectory).filePath(QStringLiteral("data")), &error);
  if (entry == nullptr) return failed(error);

  HostWindow window;
  std::vector<const char*> texts;
  texts.reserve(arguments.size());
  for (const std::string& argument : arguments) texts.push_back(argument.c_str());
  if (!entry(&window, int(texts.size()), texts.data())) {
    return failed(QStringLiteral("The application could not create its window content."));
  }

  // Closing the main window ends the program, even while other windows of the application
  // (dialogs, previews) are still open.
  QObject::connect(&window, &HostWindow::closed, &window, [] { QCoreApplication::exit(0); });
  window.showAfterFirstFrame();
  return QCoreApplication::exec();
}
