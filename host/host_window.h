#pragma once

#include <QMainWindow>

// The program's one top-level window: titled "merovane", placed at (10, 10) with a 1280 x 720
// client area in logical units (Qt scales both for the screen's DPI). It stays hidden until the
// application's content has produced its first frame, and reports when the user closes it.
class HostWindow : public QMainWindow {
  Q_OBJECT
public:
  explicit HostWindow(QWidget* parent = nullptr);

  // Shows the window once the event loop has run and the content has been laid out and painted
  // once off screen, so the first frame the user sees is complete.
  void showAfterFirstFrame();

signals:
  // The window was closed (its close was accepted).
  void closed();

protected:
  void closeEvent(QCloseEvent* event) override;
#ifdef _WIN32
  bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;
#endif
};
