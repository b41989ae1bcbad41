#include "base/number_text.h"

#include <QLocale>
#include <optional>
#include <charconv>
#include <cstring>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// Removes the zero padding of the exponent that to_chars writes ("1.5e-07" -> "1.5e-7").
std::string trimExponent(std::string text) {
  const auto e = text.find('e');
  if (e == std::string::npos) return text;
  std::size_t digits = e + 2;  // after the sign
  while (digits + 1 < text.size() && text[digits] == '0') text.erase(digits, 1);
  return text;
}

// "12", "-3.5": digits with at most one point between digits, an optional minus, no leading zero
// before another digit. Nothing for any other text, and for a value too large for a double.
std::optional<double> plainDecimal(QStringView text) {
  constexpr qsizetype kLongest = 40;
  if (text.isEmpty() || text.size() > kLongest) return std::nullopt;
  char buffer[kLongest];
  qsizetype at = 0;
  qsizetype digitsBefore = 0;
  qsizetype digitsAfter = 0;
  bool point = false;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') {
      ++(point ? digitsAfter : digitsBefore);
    } else if (u == u'.' && !point && digitsBefore > 0) {
      point = true;
    } else if (u != u'-' || at != 0) {
      return std::nullopt;
    }
    buffer[at++] = char(u);
  }
  const qsizetype first = buffer[0] == '-' ? 1 : 0;
  if (digitsBefore == 0 || (point && digitsAfter == 0)) return std::nullopt;
  if (buffer[first] == '0' && digitsBefore > 1) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(buffer, buffer + at, value, std::chars_format::fixed);
  if (error != std::errc() || end != buffer + at) return std::nullopt;
  return value;
}

// The text of `value` with `decimals` (0 to 3) decimals, rounded half away from zero on its exact
// binary value, worked out in whole numbers: value = m × 2^e with m below 2^53, so m × 10^decimals
// stays below 2^63 and shifting it right by -e gives the digits, the bits shifted out deciding
// the rounding exactly. Nothing for a magnitude of 2^53 or more, or a value that is no number.
std::optional<QString> shortFixed(double value, int decimals) {
  constexpr int kMantissaBits = 53;
  constexpr std::uint64_t kScales[] = {1, 10, 100, 1000};
  if (decimals < 0 || decimals > 3 || !std::isfinite(value)) return std::nullopt;
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(value), &exponent);
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, kMantissaBits));
  const int shift = kMantissaBits - exponent;
  if (shift <= 0) return std::nullopt;
  const std::uint64_t scaled = mantissa * kScales[decimals];
  std::uint64_t units = 0;
  // A shift of 64 or more leaves less than half a unit: zero.
  if (shift < 64) units = (scaled >> shift) + ((scaled >> (shift - 1)) & 1);
  char buffer[32];
  char* at = buffer;
  if (std::signbit(value)) *at++ = '-';
  at = std::to_chars(at, buffer + sizeof buffer, units / kScales[decimals]).ptr;
  if (decimals > 0) {
    *at++ = '.';
    std::uint64_t part = units % kScales[decimals];
    for (int i = decimals - 1; i >= 0; --i, part /= 10) at[i] = char('0' + part % 10);
    at += decimals;
  }
  return QString::fromLatin1(buffer, at - buffer);
}

}  // namespace

QString numberText(double value) {
  if (std::isnan(value)) return QStringLiteral("NaN");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
  char buffer[64];
  const double magnitude = std::fabs(value);
  const bool plain = magnitude == 0 || (magnitude >= 1e-6 && magnitude < 1e21);
  const auto format = plain ? std::chars_format::fixed : std::chars_format::scientific;
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format);
  if (!plain) {
    // "1e+21": the mantissa of a whole exponent form stays without a decimal, as it reads back.
    return QString::fromStdString(trimExponent(std::string(buffer, result.ptr)));
  }
  // A sheet writes the figures of thousands of rows: straight from the digits, no string between.
  char* end = result.ptr;
  if (!std::memchr(buffer, '.', size_t(end - buffer))) {
    *end++ = '.';
    *end++ = '0';
  }
  return QString::fromLatin1(buffer, end - buffer);
}

QString numberTextFixed(double value, int decimals) {
  if (std::isnan(value)) return QStringLiteral("NaN");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
  decimals = std::clamp(decimals, 0, 20);
  // A sheet writes the amounts of thousands of rows: the common ones without the long form.
  if (std::optional<QString> text = shortFixed(value, decimals)) return *std::move(text);
  // Sixty decimals show every double that could round to a tie at the next decimal exactly,
  // so that digit alone decides the rounding (half away from zero, not half to even).
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%.60f", std::fabs(value));
  std::string text(buffer);
  const auto point = text.find('.');
  std::string digits = text.substr(0, point) + text.substr(point + 1, std::size_t(decimals));
  if (text[point + 1 + std::size_t(decimals)] >= '5') {
    int i = int(digits.size()) - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i < 0) digits.insert(digits.begin(), '1');
    else ++digits[i];
  }
  if (decimals > 0) digits.insert(digits.size() - std::size_t(decimals), ".");
  if (std::signbit(value)) digits.insert(digits.begin(), '-');
  return QString::fromStdString(digits);
}

QString numberTextFixed2(double value) { return numberTextFixed(value, 2); }

std::optional<double> parseTypedNumber(const QString& text) {
  // A sheet of thousands of rows reads its figures on every refresh: the common form is read
  // directly, the rest (signs, exponents, leading zeros) by the C locale.
  // A view: the trimmed text is read in place, not copied.
  const QStringView trimmed = QStringView(text).trimmed();
  if (const std::optional<double> plain = plainDecimal(trimmed)) return plain;
  bool ok = false;
  const double value = QLocale::c().toDouble(trimmed, &ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

const QString& NumberTextMemo::text(double value) {
  QString& text = texts_[std::bit_cast<quint64>(value)];
  if (text.isNull()) text = numberText(value);
  return text;
}

const QString& NumberTextMemo::fixed2(double value) {
  QString& text = fixed2_[std::bit_cast<quint64>(value)];
  if (text.isNull()) text = numberTextFixed2(value);
  return text;
}
