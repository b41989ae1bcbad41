// A stand-in for the application library, used to watch the `merovane` program from outside.
// It reports on standard output what the program gave it and how the window came up, then closes
// the window as soon as it is shown. Given the argument "--refuse" it declines to start; given
// "--throw", an event handler throws before the window closes.

#include "app_entry.h"

#include <QCoreApplication>
#include <QEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>
#include <stdexcept>

namespace {

void report(const QByteArray& line) {
  std::fprintf(stdout, "%s\n", line.constData());
  std::fflush(stdout);
}

class Watcher : public QObject {
public:
  Watcher(QMainWindow* window, QWidget* content) : QObject(window), window_(window), content_(content) {
    window->installEventFilter(this);
    content->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == content_ && event->type() == QEvent::Paint) ++paintsBeforeShow_;
    if (watched == window_ && event->type() == QEvent::Show && !reported_) {
      reported_ = true;
      const int paints = paintsBeforeShow_;
      // Reported once the show has reached the platform window, then the window is closed.
      QTimer::singleShot(0, window_, [w = window_, paints] {
        const QRect frame = w->frameGeometry();
        report("shown title=" + w->windowTitle().toUtf8() + " painted-before-show=" + QByteArray::number(paints) +
               " frame=" + QByteArray::number(frame.x()) + "," + QByteArray::number(frame.y()) +
               " size=" + QByteArray::number(w->width()) + "x" + QByteArray::number(w->height()));
        w->close();
      });
    }
    return false;
  }

private:
  QMainWindow* window_;
  QWidget* content_;
  int paintsBeforeShow_ = 0;
  bool reported_ = false;
};

// Throws from its handler of the first event; reports the second, which shows the application
// went on.
class FailingHandler : public QObject {
public:
  using QObject::QObject;

protected:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::User) throw std::runtime_error("the stub's handler failed");
    if (event->type() == QEvent::User + 1) {
      report("after-throw");
      return true;
    }
    return QObject::event(event);
  }
};

}  // namespace

extern "C" MEROVANE_APP_EXPORT bool merovane_app_main(QMainWindow* window, int argumentCount,
                                                      const char* const* arguments) {
  QJsonArray received;
  for (int i = 0; i < argumentCount; ++i) received.append(QString::fromUtf8(arguments[i]));
  report("arguments " + QJsonDocument(received).toJson(QJsonDocument::Compact));
  report("visible-at-entry " + QByteArray(window->isVisible() ? "1" : "0"));
  if (received.contains(QStringLiteral("--refuse"))) return false;

  auto* content = new QWidget(window);
  window->setCentralWidget(content);
  new Watcher(window, content);
  if (received.contains(QStringLiteral("--throw"))) {
    auto* failing = new FailingHandler(content);
    failing->setObjectName(QStringLiteral("failingHandler"));
    QCoreApplication::postEvent(failing, new QEvent(QEvent::User));
    QCoreApplication::postEvent(failing, new QEvent(QEvent::Type(QEvent::User + 1)));
  }
  return true;
}
