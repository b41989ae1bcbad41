#include "ui/shell/splash_screen.h"

#include "ui/kit/icons.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"

#include <QFont>
#include <QPainter>
#include <QTimer>

namespace {
const QColor kSplashBlue(theme_colors::kAccent);
const QString kTitle = QStringLiteral("Merovane");
const QString kSubtitle = QStringLiteral("Smart Sale & Purchase Manager");
}  // namespace

SplashScreen::SplashScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("splashScreen"));
  setAttribute(Qt::WA_OpaquePaintEvent);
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

  if (!painted_) {
    painted_ = true;
    QTimer::singleShot(0, this, &SplashScreen::firstFramePainted);
  }
}
