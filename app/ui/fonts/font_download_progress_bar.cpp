#include "ui/fonts/font_download_progress_bar.h"

#include "ui/kit/theme_colors.h"
#include "ui/shell/shell_icons.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kBarSteps = 1000;
constexpr char16_t kDownloadGlyph = 0xe2c4;  // the icon font's "file_download"

QString hex(QRgb argb) { return QColor::fromRgba(argb).name(); }

}  // namespace

FontDownloadProgressBar::FontDownloadProgressBar(ValueNotifier<std::optional<double>>& progress, QWidget* parent)
    : QWidget(parent), progress_(progress) {
  using namespace theme_colors;
  setObjectName(QStringLiteral("fontDownloadStrip"));
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QStringLiteral("#fontDownloadStrip { background: %1; }").arg(hex(kSurfaceContainerHighest)));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

  auto* icon = new QLabel(QString(QChar(kDownloadGlyph)), this);
  QFont iconFont(ShellIcons::family());
  iconFont.setPixelSize(16);
  icon->setFont(iconFont);
  icon->setStyleSheet(QStringLiteral("color: %1;").arg(hex(kAccent)));
  text_ = new QLabel(this);
  text_->setObjectName(QStringLiteral("fontDownloadText"));
  text_->setStyleSheet(QStringLiteral("font-size: 12px; color: %1;").arg(hex(kSecondaryText)));
  bar_ = new QProgressBar(this);
  bar_->setObjectName(QStringLiteral("fontDownloadBar"));
  bar_->setTextVisible(false);
  bar_->setFixedHeight(5);
  bar_->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 2px; }"
                                     "QProgressBar::chunk { background: %2; border-radius: 2px; }")
                          .arg(hex(kAccentContainer), hex(kAccent)));

  auto* line = new QHBoxLayout;
  line->setSpacing(8);
  line->addWidget(icon);
  line->addWidget(text_, 1);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 8, 16, 8);
  column->setSpacing(6);
  column->addLayout(line);
  column->addWidget(bar_);

  progress_.addListener(this, [this] { refresh(); });
  refresh();
}

void FontDownloadProgressBar::refresh() {
  const std::optional<double> progress = progress_.value();
  setVisible(progress.has_value());
  if (!progress) return;
  const double share = std::clamp(*progress, 0.0, 1.0);
  text_->setText(QStringLiteral("Font downloading… %1%").arg(std::lround(share * 100)));
  if (share > 0) {
    bar_->setRange(0, kBarSteps);
    bar_->setValue(int(std::lround(share * kBarSteps)));
  } else {
    bar_->setRange(0, 0);  // a running bar without a value
  }
}
