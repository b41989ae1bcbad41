#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>

// An instant with microsecond precision (microseconds since 1970-01-01T00:00:00Z) and a flag
// telling whether it is presented in UTC or in the system's local time. The flag only
// changes the calendar fields and the text form; comparisons are always between instants, so
// a local and a UTC value of the same instant are equal.
//
// QDateTime keeps milliseconds only; update times must be compared to the microsecond, hence
// this type. Calendar fields of local values come from the system time zone.
//
// Both are kept in one 64-bit word (every record holds several instants, a large shop millions):
// the instant takes 63 bits, about 146,000 years either side of 1970, and an instant beyond that
// is held as the nearest one within it.
class DateTime {
public:
  // 1970-01-01T00:00:00Z, in local form (the read default of a date that was never written).
  DateTime() = default;

  // Beyond the range held, the nearest instant within it.
  static DateTime fromMicrosecondsSinceEpoch(std::int64_t micros, bool isUtc = false);
  static DateTime fromMillisecondsSinceEpoch(std::int64_t millis, bool isUtc = false);
  // The epoch instant in local form.
  static DateTime epoch() { return DateTime(); }

  // Calendar fields read in the system time zone (local) or in UTC. Years are counted as ISO 8601
  // counts them: year 0 is the year before year 1. Out-of-range fields are not normalised: pass a
  // valid date and time. A local time that falls into a daylight-saving gap is moved forward the
  // way QDateTime does. A year beyond the range held gives the nearest instant within it.
  static DateTime local(int year, int month = 1, int day = 1, int hour = 0, int minute = 0, int second = 0,
                        int millisecond = 0, int microsecond = 0);
  static DateTime utc(int year, int month = 1, int day = 1, int hour = 0, int minute = 0, int second = 0,
                      int millisecond = 0, int microsecond = 0);

  // The current time in local form, from the process-wide `Clock`.
  static DateTime now();

  // Millisecond-precise conversion to and from Qt's type (an invalid QDateTime gives the epoch).
  static DateTime fromQDateTime(const QDateTime& value);
  QDateTime toQDateTime() const;

  std::int64_t microsecondsSinceEpoch() const { return packed_ >> 1; }
  // Floor division: 1 µs before the epoch is millisecond -1.
  std::int64_t millisecondsSinceEpoch() const;
  bool isUtc() const { return (packed_ & 1) != 0; }
  DateTime toLocal() const { return fromMicrosecondsSinceEpoch(microsecondsSinceEpoch(), false); }
  DateTime toUtc() const { return fromMicrosecondsSinceEpoch(microsecondsSinceEpoch(), true); }

  // Calendar fields in this value's own form (local or UTC).
  // Counted as ISO 8601 counts years (year 0 before year 1); date() is Qt's, without a year 0.
  int year() const;
  int month() const { return date().month(); }
  int day() const { return date().day(); }
  int hour() const { return time().hour(); }
  int minute() const { return time().minute(); }
  int second() const { return time().second(); }
  int millisecond() const { return time().msec(); }
  int microsecond() const;                            // 0..999, below the millisecond
  int weekday() const { return date().dayOfWeek(); }  // 1 Monday .. 7 Sunday
  QDate date() const;
  QTime time() const;  // to the millisecond

  // Beyond the range held, the nearest instant within it.
  DateTime addMicroseconds(std::int64_t micros) const;
  DateTime addMilliseconds(std::int64_t millis) const;
  DateTime addSeconds(std::int64_t seconds) const;
  // Microseconds from `other` to this value.
  std::int64_t microsecondsSince(const DateTime& other) const {
    return microsecondsSinceEpoch() - other.microsecondsSinceEpoch();
  }

  bool isBefore(const DateTime& other) const { return *this < other; }
  bool isAfter(const DateTime& other) const { return *this > other; }
  bool isAtSameMomentAs(const DateTime& other) const { return *this == other; }
  friend bool operator==(const DateTime& a, const DateTime& b) { return (a.packed_ >> 1) == (b.packed_ >> 1); }
  friend std::strong_ordering operator<=>(const DateTime& a, const DateTime& b) {
    return (a.packed_ >> 1) <=> (b.packed_ >> 1);
  }

  // ISO-8601 text in this value's own form: "2024-03-05T09:07:00.000" for a local value,
  // with a trailing "Z" for a UTC value; three further digits of microseconds only when they
  // are not zero. Years outside 0..9999 are written with a sign and six digits.
  QString toIso8601String() const;
  // The wire form: converted to UTC, e.g. "2024-03-05T09:07:00.000Z".
  QString toUtcIso8601String() const { return toUtc().toIso8601String(); }

  // Reads ISO-8601 date or date-time text: a date alone ("2024-03-05"), or a date and a time
  // ("09:07", "09:07:00", with an optional fraction of any length, read to the microsecond)
  // separated by "T" or a blank, with an optional zone ("Z", "+05:00", "+0500", "+05").
  // Text with a zone gives that instant in UTC form; text without one is local time.
  // Anything else gives no value.
  static std::optional<DateTime> tryParse(const QString& text);

private:
  DateTime(std::int64_t micros, bool isUtc);
  static DateTime fromFields(bool isUtc, int year, int month, int day, int hour, int minute, int second,
                             int millisecond, int microsecond);
  QDateTime qdt() const;

  // The instant's microseconds times two, plus one for a UTC value.
  std::int64_t packed_ = 0;
};

// The process-wide source of the current time. Tests fix it; `reset` returns to the system clock.
class Clock {
public:
  static DateTime now();
  // Every `now()` returns this instant (in local form) until the next set or reset.
  static void setFixed(const DateTime& value);
  // Every `now()` asks this function.
  static void setSource(std::function<DateTime()> source);
  static void reset();
};
