// From process start to the home page painted, on the large shop, with motion off: a fresh
// process opens the application (its composition root and shell) over a store holding the large
// shop as the guest offline session, runs the start-up and the splash, and reports when the home
// page paints its first frame. The time runs from the moment the parent spawns that process to
// the moment it reads the report, so process start, library loading and Qt's start are inside it.
//
// Baseline in the same run: the start-up load of the same store on its own (state_start_bench's
// loading process, state_start_ms). Prints start_to_home_ms, state_start_ms and
// start_to_home_ratio (their ratio).

#include "app_launch.h"
#include "app_services.h"
#include "large_shop/large_shop.h"
#include "platform/memory_tuning.h"
#include "ui/shell/home_page.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>
#include <vector>

namespace {

constexpr int kRuns = 3;
const char* const kHomeArgument = "--home-from";

// Reports the home page's first paint on standard output, then ends the process.
class HomePaintWatcher : public QObject {
protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && qobject_cast<HomePage*>(watched) != nullptr && !reported_) {
      reported_ = true;
      std::printf("home\n");
      std::fflush(stdout);
      QMetaObject::invokeMethod(
          qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    }
    return false;
  }

private:
  bool reported_ = false;
};

// The measured process: the application over `folder`, motion off, no backend.
int openHome(const QString& folder) {
  HomePaintWatcher watcher;
  qApp->installEventFilter(&watcher);
  QMainWindow window;
  window.resize(1280, 720);
  auto* services = new AppServices({.dataFolder = folder, .backendUrl = QUrl(), .backendAnonKey = QString()}, &window);
  launchShell(&window, *services, UiMotion::off());
  window.show();
  return QApplication::exec();
}

// Milliseconds from spawning `program` to the first line it prints; that line in `line`.
double timeToFirstLine(const QString& program, const QStringList& arguments, QByteArray* line) {
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::SeparateChannels);
  QElapsedTimer timer;
  timer.start();
  child.start(program, arguments);
  while (!child.canReadLine()) {
    if (!child.waitForReadyRead(120000)) {
      std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), child.readAllStandardError().constData());
      std::exit(1);
    }
  }
  const double ms = double(timer.nsecsElapsed()) / 1e6;
  *line = child.readLine().trimmed();
  child.waitForFinished(120000);
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  keepLargeBlocksInHeap();  // as the application does
  if (argc == 3 && qstrcmp(argv[1], kHomeArgument) == 0) {
    QApplication application(argc, argv);
    return openHome(QString::fromLocal8Bit(argv[2]));
  }
  QCoreApplication application(argc, argv);
  QTemporaryDir dir;
  const QString owner = writeGuestShopInto(dir.path());

  // The state-start baseline is the loading process of the state start benchmark beside this one.
  const QString stateStart = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("state_start_bench"));
  std::vector<double> homeMs, stateMs;
  for (int run = 0; run < kRuns; ++run) {
    QByteArray line;
    homeMs.push_back(timeToFirstLine(QCoreApplication::applicationFilePath(),
                                     {QString::fromLatin1(kHomeArgument), dir.path()}, &line));
    timeToFirstLine(stateStart, {QStringLiteral("--load-from"), dir.path(), owner}, &line);
    stateMs.push_back(line.split(' ').value(0).toDouble());
  }
  std::printf("start_to_home_ms=%.1f\n", median(homeMs));
  std::printf("state_start_ms=%.1f\n", median(stateMs));
  std::printf("start_to_home_ratio=%.2f\n", median(homeMs) / median(stateMs));
  return 0;
}
