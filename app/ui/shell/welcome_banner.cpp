/*
 * Builds the greeting at the top of the home page and paints its background. The constructor only
 * creates and names the labels; they have no title, date or sizes until refresh() reads the clock
 * and the window and fills them in. The metrics of that call stay in metrics_ for metrics() to
 * return. Nothing here follows midnight or a resize, so both show at the next refresh().
 */
#include "ui/shell/welcome_banner.h"

#include "base/date_time.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/shell/home_layout_rules.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {
// Fixed to English so that weekday and month names do not follow the system's language.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

void setPixelSize(QLabel* label, double size, bool bold) {
  QFont font = label->font();
  font.setPixelSize(int(std::lround(size)));
  font.setBold(bold);
  label->setFont(font);
}
}  // namespace

QString welcomeTitle(const QDate& date) { return QStringLiteral("Welcome on ") + kEnglish.toString(date, "dddd"); }
QString welcomeDate(const QDate& date) { return kEnglish.toString(date, "d MMM yyyy"); }

// A width of 400 gives 20 and 14 px; a width of 1280 would give 64 and 44.8, which the upper
// limits cut to 30 and 20.
WelcomeBannerMetrics welcomeBannerMetrics(QSize screen) {
  return {.compact = HomeLayoutRules::compactBanner(screen.width(), screen.height()),
          .titlePx = std::clamp(screen.width() * 0.05, 18.0, 30.0),
          .datePx = std::clamp(screen.width() * 0.035, 12.0, 20.0)};
}

WelcomeBanner::WelcomeBanner(QWidget* parent)
    : QWidget(parent), title_(new QLabel(this)), date_(new QLabel(this)), user_(new QLabel(this)) {
  setObjectName(QStringLiteral("welcomeBanner"));
  title_->setObjectName(QStringLiteral("welcomeTitle"));
  date_->setObjectName(QStringLiteral("welcomeDate"));
  user_->setObjectName(QStringLiteral("welcomeUser"));
  setTextRole(date_, TextRole::mutedText);
  setTextRole(user_, TextRole::userName);
  // The lines stand in a column centred in the banner; in the place of the banner's animation
  // there is nothing, as the application has no player for it.
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 16, 16, 16);
  auto* column = new QVBoxLayout;
  column->setSpacing(2);
  for (QLabel* label : {title_, date_, user_}) column->addWidget(label);
  row->addStretch();
  row->addLayout(column);
  row->addStretch();
}

void WelcomeBanner::refresh(const QString& userName) {
  const QDate today = Clock::now().toQDateTime().date();
  // The size is that of the top-level window, not of the monitor.
  const QSize screen = window() ? window()->size() : size();
  metrics_ = welcomeBannerMetrics(screen);
  title_->setText(welcomeTitle(today));
  date_->setText(welcomeDate(today));
  setPixelSize(title_, metrics_.titlePx, true);
  setPixelSize(date_, metrics_.datePx, false);
  // The column is as wide as its widest line, so this only places the shorter lines within it; the
  // stretches beside the column do the centring in the banner.
  const Qt::Alignment alignment = metrics_.compact ? Qt::AlignHCenter : Qt::AlignLeft;
  for (QLabel* label : {title_, date_, user_}) label->setAlignment(alignment | Qt::AlignVCenter);
  user_->setText(userName);
  user_->setVisible(!userName.isEmpty());
}

void WelcomeBanner::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QColor start = QColor(theme_colors::kAccent);
  start.setAlphaF(0.08);
  QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
  gradient.setColorAt(0, start);
  gradient.setColorAt(1, Qt::transparent);
  painter.fillRect(rect(), gradient);
  QColor border = QColor(theme_colors::kAccent);
  border.setAlphaF(0.10);
  // Filled after the gradient so that the one-pixel bottom line lies on top of it.
  painter.fillRect(QRect(0, height() - 1, width(), 1), border);
}
