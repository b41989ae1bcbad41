/*
 * Wraps Qt's event delivery so that an exception thrown by a handler is logged with its receiver
 * and event type, then dropped, and the event loop carries on.
 */
#include "guarded_application.h"

#include <QByteArray>
#include <QEvent>
#include <exception>

namespace {

// Where the error happened, as far as the event loop knows it.
QByteArray handlerOf(const QObject* receiver, const QEvent* event) {
  QByteArray where = receiver ? QByteArray(receiver->metaObject()->className()) : QByteArray("(no receiver)");
  if (receiver && !receiver->objectName().isEmpty()) where += " \"" + receiver->objectName().toUtf8() + '"';
  return where + " handling event type " + QByteArray::number(event ? int(event->type()) : -1);
}

void printUncaught(const QByteArray& text, const QObject* receiver, const QEvent* event) {
  qWarning("UNCAUGHT PLUME ERROR: %s\nSTACK TRACE:\n%s", text.constData(), handlerOf(receiver, event).constData());
}

}  // namespace

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    printUncaught(QByteArray(error.what()), receiver, event);
  } catch (...) {
    // Thrown values of other types have no what() to print, so a fixed text stands in for it.
    printUncaught(QByteArrayLiteral("(an exception that is no std::exception)"), receiver, event);
  }
  // Reached only after a caught exception; the event counts as not handled.
  return false;
}
