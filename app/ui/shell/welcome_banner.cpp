#include "ui/shell/welcome_banner.h"

#include "base/date_time.h"
#include "ui/kit/theme_colors.h"

#include <QLabel>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

namespace {
const QColor kAccent(theme_colors::kAccent);
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

void setPixelSize(QLabel* label, double size, bool bold) {
  QFont font = label->font();
  font.setPixelSize(int(size));
  font.setBold(bold);
  label->setFont(font);
}
}  // namespace

QString welcomeTitle(const QDate& date) { return QStringLiteral("Welcome on ") + kEnglish.toString(date, "dddd"); }
QString welcomeDate(const QDate& date) { return kEnglish.toString(date, "d MMM yyyy"); }

WelcomeBanner::WelcomeBanner(QWidget* parent)
    : QWidget(parent), title_(new QLabel(this)), date_(new QLabel(this)), user_(new QLabel(this)) {
  setObjectName(QStringLiteral("welcomeBanner"));
  title_->setObjectName(QStringLiteral("welcomeTitle"));
  user_->setObjectName(QStringLiteral("welcomeUser"));
  date_->setStyleSheet(QStringLiteral("color: #616161;"));
  user_->setStyleSheet(QStringLiteral("color: #1E90FF; font-weight: 600;"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 16);
  layout->setSpacing(2);
  for (QLabel* label : {title_, date_, user_}) {
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
  }
}

void WelcomeBanner::refresh(const QString& userName) {
  const QDate today = Clock::now().toQDateTime().date();
  const double width = window() ? window()->width() : this->width();
  title_->setText(welcomeTitle(today));
  date_->setText(welcomeDate(today));
  setPixelSize(title_, std::clamp(width * 0.05, 18.0, 30.0), true);
  setPixelSize(date_, std::clamp(width * 0.035, 12.0, 20.0), false);
  user_->setText(userName);
  user_->setVisible(!userName.isEmpty());
}

void WelcomeBanner::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QColor start = kAccent;
  start.setAlphaF(0.08);
  QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
  gradient.setColorAt(0, start);
  gradient.setColorAt(1, Qt::transparent);
  painter.fillRect(rect(), gradient);
  QColor border = kAccent;
  border.setAlphaF(0.10);
  painter.fillRect(QRect(0, height() - 1, width(), 1), border);
}
