#include "host_window.h"

#include "host_window_rules.h"
#ifdef _WIN32
#include "windows_host.h"
#endif

#include <QCloseEvent>
#include <QTimer>

HostWindow::HostWindow(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QString::fromUtf8(kMainWindowTitle));
  // move() places the frame's corner; the frame itself belongs to the desktop's window manager.
  move(kMainWindowLogicalRect.x, kMainWindowLogicalRect.y);
  resize(kMainWindowLogicalRect.width, kMainWindowLogicalRect.height);
#ifdef _WIN32
  // On Windows the whole window, frame included, takes the rectangle scaled for its monitor, and
  // its title bar follows the system's light or dark mode.
  void* handle = reinterpret_cast<void*>(winId());
  applyInitialWindowRect(handle, kMainWindowLogicalRect);
  applySystemTheme(handle);
#endif
}

void HostWindow::showAfterFirstFrame() {
  QTimer::singleShot(0, this, [this] {
    grab();  // lays out, polishes and paints the content once
    show();
  });
}

void HostWindow::closeEvent(QCloseEvent* event) {
  QMainWindow::closeEvent(event);
  if (event->isAccepted()) emit closed();
}

#ifdef _WIN32
bool HostWindow::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
  if (isSystemThemeChange(message)) applySystemTheme(reinterpret_cast<void*>(winId()));
  return QMainWindow::nativeEvent(eventType, message, result);
}
#endif
