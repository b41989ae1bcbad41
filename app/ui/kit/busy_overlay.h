#pragma once

// A veil over a busy page: once a change of the page has run for a moment (a quick save never
// flashes it), the page is covered by a translucent layer with "Please wait…" and a running bar,
// and the mouse reaches nothing under it. It stays away while a dialog of the change is open,
// since the user is answering that, not waiting. It follows Page::busyChanged by itself:
//
//   new BusyOverlay(page);

#include <QTimer>
#include <QWidget>

class Page;

class BusyOverlay : public QWidget {
  Q_OBJECT

public:
  // How long a change runs before the veil shows.
  static constexpr int kDelayMs = 400;

  explicit BusyOverlay(Page* page);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  // The text and the running bar, made when the veil first shows: most pages are never busy for
  // long, and every page has a veil.
  void ensureContents();
  void follow(bool busy);
  void showIfStillWaiting();

  Page* page_;
  QTimer delay_;
};
