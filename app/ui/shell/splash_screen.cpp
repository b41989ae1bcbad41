/*
 * Paints the splash, and under it the progress of a data conversion when one is reported.
 * showLayoutProgress() stores a text and a share and repaints at once; paintEvent() draws from
 * those two, so any later paint shows the same state. The first paint also sets off
 * firstFramePainted.
 */
#include "ui/shell/splash_screen.h"

#include "ui/kit/icons.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"

#include <QFont>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace {
const QColor kSplashBlue(theme_colors::kAccent);
const QString kTitle = QStringLiteral("Merovane");
const QString kSubtitle = QStringLiteral("Smart Sale & Purchase Manager");
// arg() replaces only %1; the last % stays as it is, so 42 reads "42%".
const QString kConverting = QStringLiteral("Updating your data for this version of Merovane: %1%");
const QString kKeepOpen = QStringLiteral("This runs once and may take a minute. Please keep Merovane open.");
}  // namespace

SplashScreen::SplashScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("splashScreen"));
  // Qt no longer clears the background before a paint, so paintEvent() must cover the whole
  // widget, which its first fill does.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void SplashScreen::showLayoutProgress(const LayoutProgress& progress) {
  // A total of zero counts as nothing done, which avoids a division by zero; the clamp keeps the
  // bar within its track.
  const double share =
      progress.rowsInAll > 0 ? std::clamp(double(progress.rowsDone) / double(progress.rowsInAll), 0.0, 1.0) : 0.0;
  const QString text = kConverting.arg(int(share * 100));
  // The percentage is cut, not rounded, so 1999 of 2000 rows still reads 99%. Reports within the
  // same percent end here, which spares a synchronous repaint for each of them.
  if (text == progressText_) return;
  progressText_ = text;
  progressShare_ = share;
  repaint();
}

void SplashScreen::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(rect(), kSplashBlue);

  QFont title = font();
  title.setPointSizeF(theme_metrics::kSplashTitlePoints);
  title.setBold(true);
  title.setLetterSpacing(QFont::AbsoluteSpacing, 1.1);
  QFont subtitle = font();
  const QFontMetrics titleMetrics(title);
  const QFontMetrics subtitleMetrics(subtitle);

  // The icon, the title and the subtitle as one centred column.
  const double iconSize = 0.28 * width();
  const double gap = 8;
  // The progress lines are left out of this height, so the column does not jump when they appear.
  const double columnHeight = iconSize + gap + titleMetrics.height() + gap + subtitleMetrics.height();
  double y = (height() - columnHeight) / 2;
  Icons::paint(painter, QStringLiteral("storefront"), QRectF((width() - iconSize) / 2, y, iconSize, iconSize),
                    Qt::white);
  y += iconSize + gap;
  painter.setPen(Qt::white);
  painter.setFont(title);
  painter.drawText(QRectF(0, y, width(), titleMetrics.height()), Qt::AlignCenter, kTitle);
  y += titleMetrics.height() + gap;
  QColor dimmed(Qt::white);
  dimmed.setAlphaF(0.7);
  painter.setPen(dimmed);
  painter.setFont(subtitle);
  painter.drawText(QRectF(0, y, width(), subtitleMetrics.height()), Qt::AlignCenter, kSubtitle);
  if (!progressText_.isEmpty()) paintProgress(painter, y + subtitleMetrics.height() + 3 * gap);

  if (!painted_) {
    painted_ = true;
    // The zero timer sends the signal from the event loop, after this paint has returned, so no
    // listener runs in the middle of painting.
    QTimer::singleShot(0, this, &SplashScreen::firstFramePainted);
  }
}

// The conversion's line, a bar of how much is done and the line asking to wait, centred from `top`;
// the lines wrap within the width.
void SplashScreen::paintProgress(QPainter& painter, double top) {
  // These metrics fit because paintEvent() leaves the painter on the subtitle's font, which is the
  // widget's own.
  const QFontMetrics metrics(font());
  constexpr int kMargin = 16;
  constexpr int kFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
  const QRect lines(kMargin, 0, std::max(width() - 2 * kMargin, 1), height());
  auto drawLines = [&](const QString& text) {
    const QRect bounds = metrics.boundingRect(lines, kFlags, text);
    painter.drawText(QRectF(lines.left(), top, lines.width(), bounds.height()), kFlags, text);
    top += bounds.height();
  };
  painter.setPen(Qt::white);
  drawLines(progressText_);
  top += 8;
  // Half the width up to 360 px: a 600 px window gets a 300 px bar, and from 720 px on it stays at
  // 360.
  const double barWidth = std::min(0.5 * width(), 360.0);
  const double barHeight = 6;
  const double left = (width() - barWidth) / 2;
  QColor track(Qt::white);
  track.setAlphaF(0.3);
  painter.setPen(Qt::NoPen);
  painter.setBrush(track);
  painter.drawRoundedRect(QRectF(left, top, barWidth, barHeight), barHeight / 2, barHeight / 2);
  painter.setBrush(Qt::white);
  painter.drawRoundedRect(QRectF(left, top, barWidth * progressShare_, barHeight), barHeight / 2, barHeight / 2);
  top += barHeight + 8;
  QColor dimmed(Qt::white);
  dimmed.setAlphaF(0.85);
  // The pen was switched off for the bar, and text is drawn with the pen, so it must be set again.
  painter.setPen(dimmed);
  drawLines(kKeepOpen);
}
