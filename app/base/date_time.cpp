/*
 * Holds an instant as a count of microseconds since the epoch, packed with one bit that tells
 * whether its fields are read as UTC or local time. The factories and the add methods all end in
 * the private-style constructor call that limits the count, so results too large stop at the
 * nearest end of the range instead of wrapping. Calendar fields go through QDateTime, which works
 * in milliseconds, and the remaining microseconds are handled beside it. Clock supplies the
 * current time, from the system clock or from a replacement source shared by the whole process.
 */
#include "base/date_time.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <algorithm>
#include <chrono>
#include <limits>

namespace {

// C++ division rounds towards zero, which would put instants before 1970 in the wrong millisecond.
// For -1 and 1000 the quotient is 0 with a remainder of -1; the signs differ, so the result
// becomes -1.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// a × b, or the nearest 64-bit integer when the product does not fit.
std::int64_t saturatedProduct(std::int64_t a, std::int64_t b) {
  std::int64_t product = 0;
  if (!__builtin_mul_overflow(a, b, &product)) return product;
  // A product that overflows has no zero factor, so equal signs mean it was positive.
  return (a < 0) == (b < 0) ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

// Years further from 1970 than this lie beyond the instants held (about 146,000 years either
// side) whatever their other fields; within it, their milliseconds fit Qt's count with room.
constexpr int kFarthestYear = 300000;

// An empty function stands for the system clock. Being a local static, the source is built at
// first use.
std::function<DateTime()>& clockSource() {
  static std::function<DateTime()> source;
  return source;
}

// A minus sign would count towards the width and end up behind the zeros, so callers pass values
// that are not negative.
QString pad(int value, int width) { return QString::number(value).rightJustified(width, QLatin1Char('0')); }

// Years are counted as ISO 8601 counts them: year 0 is the year before year 1 (1 BC), -1 the one
// before it. QDate has no year 0 and calls 1 BC year -1.
int qtYearOf(int year) { return year <= 0 ? year - 1 : year; }
int isoYearOf(const QDate& date) { return date.year() < 0 ? date.year() + 1 : date.year(); }

}  // namespace

DateTime::DateTime(std::int64_t micros, bool isUtc) {
  // Halving the range makes room for the flag bit: latest * 2 + 1 is exactly the 64-bit maximum,
  // and earliest * 2 the minimum.
  constexpr std::int64_t latest = std::numeric_limits<std::int64_t>::max() >> 1;
  constexpr std::int64_t earliest = std::numeric_limits<std::int64_t>::min() >> 1;
  packed_ = std::clamp(micros, earliest, latest) * 2 + (isUtc ? 1 : 0);
}

DateTime DateTime::fromMicrosecondsSinceEpoch(std::int64_t micros, bool isUtc) { return DateTime(micros, isUtc); }

DateTime DateTime::addMicroseconds(std::int64_t micros) const {
  std::int64_t sum = 0;
  // A sum overflows only when both parts have the same sign, so the sign of micros tells which end
  // was passed. The constructor then narrows the result to the range held.
  if (__builtin_add_overflow(microsecondsSinceEpoch(), micros, &sum))
    sum = micros > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
  return DateTime(sum, isUtc());
}

DateTime DateTime::fromMillisecondsSinceEpoch(std::int64_t millis, bool isUtc) {
  return DateTime(saturatedProduct(millis, 1000), isUtc);
}

// A product that saturates still reaches the end of the range from any start: the 64-bit maximum
// added to the earliest instant gives exactly the latest one.
DateTime DateTime::addMilliseconds(std::int64_t millis) const { return addMicroseconds(saturatedProduct(millis, 1000)); }

DateTime DateTime::addSeconds(std::int64_t seconds) const { return addMicroseconds(saturatedProduct(seconds, 1000000)); }

DateTime DateTime::fromFields(bool isUtc, int year, int month, int day, int hour, int minute, int second,
                              int millisecond, int microsecond) {
  // The year is limited before qtYearOf, whose subtraction could otherwise overflow. Microseconds
  // are added afterwards because QTime stops at milliseconds.
  const QDateTime value(QDate(qtYearOf(std::clamp(year, -kFarthestYear, kFarthestYear)), month, day),
                        QTime(hour, minute, second, millisecond), isUtc ? Qt::UTC : Qt::LocalTime);
  return fromMillisecondsSinceEpoch(value.toMSecsSinceEpoch(), isUtc).addMicroseconds(microsecond);
}

DateTime DateTime::local(int year, int month, int day, int hour, int minute, int second, int millisecond,
                         int microsecond) {
  return fromFields(false, year, month, day, hour, minute, second, millisecond, microsecond);
}

DateTime DateTime::utc(int year, int month, int day, int hour, int minute, int second, int millisecond,
                       int microsecond) {
  return fromFields(true, year, month, day, hour, minute, second, millisecond, microsecond);
}

DateTime DateTime::now() { return Clock::now(); }

DateTime DateTime::fromQDateTime(const QDateTime& value) {
  if (!value.isValid()) return DateTime();
  // Only the instant and the UTC flag are kept: a value with a fixed offset or a named time zone
  // becomes a local one.
  return fromMillisecondsSinceEpoch(value.toMSecsSinceEpoch(), value.timeSpec() == Qt::UTC);
}

QDateTime DateTime::qdt() const {
  return QDateTime::fromMSecsSinceEpoch(millisecondsSinceEpoch(), isUtc() ? Qt::UTC : Qt::LocalTime);
}

QDateTime DateTime::toQDateTime() const { return qdt(); }

std::int64_t DateTime::millisecondsSinceEpoch() const { return floorDiv(microsecondsSinceEpoch(), 1000); }

// Lies in 0..999 before 1970 too, because the milliseconds are rounded down: for -1 microsecond it
// is -1 + 1000 = 999.
int DateTime::microsecond() const { return int(microsecondsSinceEpoch() - millisecondsSinceEpoch() * 1000); }

QDate DateTime::date() const { return qdt().date(); }

int DateTime::year() const { return isoYearOf(date()); }

QTime DateTime::time() const { return qdt().time(); }

QString DateTime::toIso8601String() const {
  const QDateTime value = qdt();
  const QDate d = value.date();
  const QTime t = value.time();
  const int isoYear = isoYearOf(d);
  QString year;
  // Other years get a sign and six digits: 12345 is written +012345 and -44 is written -000044.
  if (isoYear >= 0 && isoYear <= 9999) year = pad(isoYear, 4);
  else year = (isoYear < 0 ? QStringLiteral("-") : QStringLiteral("+")) + pad(std::abs(isoYear), 6);
  QString text = year + QLatin1Char('-') + pad(d.month(), 2) + QLatin1Char('-') + pad(d.day(), 2) + QLatin1Char('T') +
                 pad(t.hour(), 2) + QLatin1Char(':') + pad(t.minute(), 2) + QLatin1Char(':') + pad(t.second(), 2) +
                 QLatin1Char('.') + pad(t.msec(), 3);
  // The fraction has three digits, or six when there are microseconds to keep.
  if (microsecond() != 0) text += pad(microsecond(), 3);
  if (isUtc()) text += QLatin1Char('Z');
  return text;
}

std::optional<DateTime> DateTime::tryParse(const QString& text) {
  // Groups 1 to 3 are the date, 4 to 6 the time, 7 the fraction and 8 the zone. A date may stand
  // alone, but a zone is accepted only after a time.
  static const QRegularExpression pattern(
      QStringLiteral("^([+-]?\\d{4,6})-(\\d{2})-(\\d{2})"
                     "(?:[T ](\\d{2}):(\\d{2})(?::(\\d{2})(?:[.,](\\d+))?)?"
                     "\\s?(Z|z|[+-]\\d{2}(?::?\\d{2})?)?)?$"));
  const auto match = pattern.match(text.trimmed());
  if (!match.hasMatch()) return std::nullopt;
  // Years outside 1..9999 are refused: the instant of a far year does not fit the microsecond count.
  const int year = match.captured(1).toInt();
  if (year < 1 || year > 9999) return std::nullopt;
  // The pattern checks only the number of digits; QDate refuses days such as 30 February.
  const QDate date(year, match.captured(2).toInt(), match.captured(3).toInt());
  if (!date.isValid()) return std::nullopt;
  const int hour = match.captured(4).isEmpty() ? 0 : match.captured(4).toInt();
  const int minute = match.captured(5).isEmpty() ? 0 : match.captured(5).toInt();
  const int second = match.captured(6).isEmpty() ? 0 : match.captured(6).toInt();
  if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
  // The fraction is read to the microsecond; further digits are cut off.
  const QString fraction = match.captured(7).left(6).leftJustified(6, QLatin1Char('0'));
  // ".5" is padded to 500000, so 500 ms and 0 µs; ".1234567" is cut to 123456, so 123 ms and 456
  // µs.
  const int micros = fraction.toInt();
  const QString zone = match.captured(8);
  // Without a zone the fields are local time; with one the result is a UTC value.
  if (zone.isEmpty())
    return fromFields(false, year, date.month(), date.day(), hour, minute, second, micros / 1000, micros % 1000);
  DateTime value = fromFields(true, year, date.month(), date.day(), hour, minute, second, micros / 1000, micros % 1000);
  if (zone.compare(QLatin1String("Z"), Qt::CaseInsensitive) != 0) {
    const QString digits = QString(zone).remove(QLatin1Char(':'));
    const int sign = digits.startsWith(QLatin1Char('-')) ? -1 : 1;
    const int hours = digits.mid(1, 2).toInt();
    // An offset of hours alone, such as "+05", has three characters and no minutes to read.
    const int minutes = digits.size() > 3 ? digits.mid(3, 2).toInt() : 0;
    if (hours > 23 || minutes > 59) return std::nullopt;
    // The fields were read as if they were UTC, so the offset is taken off again: 10:00+05:30
    // loses 19800 seconds and becomes 04:30 UTC.
    value = value.addSeconds(-sign * (hours * 3600 + minutes * 60));
  }
  return value;
}

DateTime Clock::now() {
  // DateTime::now() comes through here too, so a replaced source governs both.
  if (const auto& source = clockSource()) return source().toLocal();
  const auto micros =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  return DateTime::fromMicrosecondsSinceEpoch(micros, false);
}

void Clock::setFixed(const DateTime& value) {
  // The lambda holds its own copy, so the clock stands still until the source is changed or reset.
  clockSource() = [value] { return value; };
}

// Passing an empty function has the same effect as reset().
void Clock::setSource(std::function<DateTime()> source) { clockSource() = std::move(source); }

void Clock::reset() { clockSource() = nullptr; }
