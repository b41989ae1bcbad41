/*
 * Covers a page that stays busy. Page::busyChanged starts a single-shot timer, and its timeout
 * shows the veil, or starts the timer again while a modal dialog is open. The end of the work
 * stops the timer and hides the veil, whichever stage it had reached.
 */
#include "ui/kit/busy_overlay.h"

#include "ui/kit/page.h"
#include "ui/kit/theme_colors.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

BusyOverlay::BusyOverlay(Page* page) : QWidget(page), page_(page) {
  setObjectName(QStringLiteral("busyOverlay"));
  setAttribute(Qt::WA_NoSystemBackground);
  hide();
  delay_.setSingleShot(true);
  delay_.setInterval(kDelayMs);
  connect(&delay_, &QTimer::timeout, this, &BusyOverlay::showIfStillWaiting);
  connect(page, &Page::busyChanged, this, &BusyOverlay::follow);
  // A child widget doesn't follow its parent's size by itself, so the page's resize events are
  // watched.
  page->installEventFilter(this);
}

void BusyOverlay::ensureContents() {
  // The layout marks the contents as made, so later showings reuse them.
  if (layout()) return;
  auto* layout = new QVBoxLayout(this);
  layout->addStretch(1);
  auto* text = new QLabel(QStringLiteral("Please wait…"), this);
  text->setAlignment(Qt::AlignCenter);
  auto* bar = new QProgressBar(this);
  // An equal minimum and maximum make Qt draw a running bar without a known end.
  bar->setRange(0, 0);
  bar->setTextVisible(false);
  bar->setMaximumWidth(240);
  bar->setAccessibleName(QStringLiteral("Please wait"));
  layout->addWidget(text);
  layout->addWidget(bar, 0, Qt::AlignHCenter);
  layout->addStretch(1);
}

void BusyOverlay::follow(bool busy) {
  if (busy) {
    delay_.start();
    return;
  }
  delay_.stop();
  hide();
}

void BusyOverlay::showIfStillWaiting() {
  if (!page_->isBusy()) return;
  // A dialog of the change is open: look again shortly after it closes.
  if (QApplication::activeModalWidget()) {
    delay_.start();
    return;
  }
  ensureContents();
  setGeometry(page_->rect());
  // Puts the veil above siblings that were added to the page after it.
  raise();
  show();
}

bool BusyOverlay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == page_ && event->type() == QEvent::Resize) setGeometry(page_->rect());
  return QWidget::eventFilter(watched, event);
}

void BusyOverlay::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor::fromRgba(theme_colors::kScrimLight));
}
