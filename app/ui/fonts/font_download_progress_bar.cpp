/*
 * Builds the strip once and then redraws it from the watched progress value. The constructor lays
 * out icon, text and bar, subscribes to the notifier and calls refresh(), which alone decides
 * visibility, percentage and bar mode.
 */
#include "ui/fonts/font_download_progress_bar.h"

#include "ui/kit/bar_roles.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/icons.h"
#include "ui/kit/surface_roles.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// Finer than the percentage, so the bar moves between two whole percents: 0.4237 shows as 42% but
// fills 424 steps.
constexpr int kBarSteps = 1000;
constexpr char16_t kDownloadGlyph = 0xe2c4;  // the icon font's "file_download"


}  // namespace

FontDownloadProgressBar::FontDownloadProgressBar(ValueNotifier<std::optional<double>>& progress, QWidget* parent)
    : QWidget(parent), progress_(progress) {
  using namespace theme_colors;
  setObjectName(QStringLiteral("fontDownloadStrip"));
  setSurfaceRole(this, SurfaceRole::raisedBand);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

  auto* icon = new QLabel(QString(QChar(kDownloadGlyph)), this);
  QFont iconFont(Icons::family());
  iconFont.setPixelSize(theme_metrics::kTextSubtitle);
  icon->setFont(iconFont);
  setTextRole(icon, TextRole::accentGlyph);
  text_ = new QLabel(this);
  text_->setObjectName(QStringLiteral("fontDownloadText"));
  setTextRole(text_, TextRole::detail);
  bar_ = new QProgressBar(this);
  bar_->setObjectName(QStringLiteral("fontDownloadBar"));
  bar_->setTextVisible(false);
  bar_->setFixedHeight(5);
  setBarRole(bar_, BarRole::downloadProgress);

  auto* line = new QHBoxLayout;
  line->setSpacing(8);
  line->addWidget(icon);
  // The stretch gives the text the spare width, keeping the icon at the left edge.
  line->addWidget(text_, 1);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 8, 16, 8);
  column->setSpacing(6);
  column->addLayout(line);
  column->addWidget(bar_);

  progress_.addListener(this, [this] { refresh(); });
  // Shows the value already present, since a download may be running before the strip exists.
  refresh();
}

void FontDownloadProgressBar::refresh() {
  const std::optional<double> progress = progress_.value();
  setVisible(progress.has_value());
  if (!progress) return;
  // Keeps a share outside the range from showing as, say, 120%.
  const double share = std::clamp(*progress, 0.0, 1.0);
  text_->setText(QStringLiteral("Font downloading… %1%").arg(std::lround(share * 100)));
  if (share > 0) {
    // Set again on each refresh, because the running mode below leaves the range at 0 to 0.
    bar_->setRange(0, kBarSteps);
    bar_->setValue(int(std::lround(share * kBarSteps)));
  } else {
    bar_->setRange(0, 0);  // a running bar without a value
  }
}
