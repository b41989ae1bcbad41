#include "base/formatting.h"

#include <QDateTime>
#include <cmath>

namespace {

QString twoDigits(int value) { return QString::number(value).rightJustified(2, QLatin1Char('0')); }

// The whole number's digits grouped by three with commas.
QString groupedWhole(double whole) {
  const QString digits = QString::number(whole, 'f', 0);
  QString grouped;
  const int n = int(digits.size());
  for (int i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) grouped += QLatin1Char(',');
    grouped += digits[i];
  }
  return grouped;
}

QString dateText(const QDate& date) {
  return QString::number(date.year()) + QLatin1Char('-') + twoDigits(date.month()) + QLatin1Char('-') +
         twoDigits(date.day());
}

QString timeText(const QTime& time) {
  const int hour = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
  return twoDigits(hour) + QLatin1Char(':') + twoDigits(time.minute()) +
         (time.hour() < 12 ? QStringLiteral(" AM") : QStringLiteral(" PM"));
}

}  // namespace

QString formatDate(const DateTime& value) { return dateText(value.date()); }

QString formatTime(const DateTime& value) { return timeText(value.time()); }

QString formatDateTime(const DateTime& value) {
  // Both halves from one conversion to the local calendar, which looks the time zone up: a list
  // of sales writes the date and time of each row it paints.
  const QDateTime at = value.toQDateTime();
  return dateText(at.date()) + QLatin1Char(' ') + timeText(at.time());
}

QString formatAmount(double amount) {
  if (std::isnan(amount)) return QStringLiteral("NaN");
  const QString sign = amount < 0 ? QStringLiteral("-") : QString();
  const double magnitude = std::fabs(amount);
  if (std::isinf(magnitude)) return sign + QStringLiteral("\u221E");
  double whole = std::floor(magnitude);
  double cents = std::round((magnitude - whole) * 100);  // std::round: halves away from zero
  if (cents >= 100) {
    whole += 1;
    cents -= 100;
  }
  return sign + groupedWhole(whole) + QLatin1Char('.') + twoDigits(int(cents));
}
