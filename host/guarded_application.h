#pragma once

#include <QApplication>

// The program's QApplication. An exception that escapes an event handler (a paint, a layout, a
// key press, a timer or a queued call) ends that event only: it is printed as
//   UNCAUGHT PLUME ERROR: <the error's text>
//   STACK TRACE:
//   <the receiver and the event being handled>
// and the application goes on with the next event instead of ending the process.
class GuardedApplication : public QApplication {
public:
  GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

  bool notify(QObject* receiver, QEvent* event) override;
};
