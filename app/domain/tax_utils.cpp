/*
 * Works out the tax and totals of a sale's lines and reads percentages typed as text. A line's
 * stored percentage passes through sanitizedPercentage before it is used, so a bad one costs the
 * line its tax but not its amount. The two text functions share parseDecimal: one turns a failure
 * into 0, the other into a message.
 */
#include "domain/tax_utils.h"

#include "records/sale_line.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

// A plain decimal number: optional sign, digits with an optional point, optional exponent.
// Words such as "NaN" or "Infinity" are not numbers here.
std::optional<double> parseDecimal(const QString& text) {
  const std::string s = text.trimmed().toStdString();
  if (s.empty()) return std::nullopt;
  const char* begin = s.data();
  const char* end = s.data() + s.size();
  if (*begin == '+') ++begin;
  if (begin != end && (*begin == '+')) return std::nullopt;
  // std::from_chars would itself read "inf" and "nan", so letters other than the exponent's are
  // refused first; "1e1" passes and gives 10.
  for (const char* p = begin; p != end; ++p)
    if (std::isalpha(static_cast<unsigned char>(*p)) && *p != 'e' && *p != 'E') return std::nullopt;
  double value = 0;
  const auto result = std::from_chars(begin, end, value, std::chars_format::general);
  // Parsing stops at the first character that does not fit, so "1,5" leaves ",5" unread and is
  // refused rather than taken as 1.
  if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
  return value;
}

}  // namespace

double TaxUtils::sanitizedPercentage(double percentage) {
  // NaN compares false with both bounds, so only the isfinite test catches it.
  if (!std::isfinite(percentage) || percentage < 0 || percentage > 100) return 0;
  return percentage;
}

double TaxUtils::lineTaxAmount(const SaleLine& line) {
  if (line.deleted) return 0;
  const double amount = line.quantity * line.rate;
  // For example, 2 × 50 at 13 percent gives 100 × 0.13 = 13.
  return amount * (sanitizedPercentage(line.taxPercentage) / 100);
}

double TaxUtils::lineTotalWithTax(const SaleLine& line) {
  if (line.deleted) return 0;
  return line.quantity * line.rate + lineTaxAmount(line);
}

double TaxUtils::subtotal(const QList<SaleLine>& lines) {
  double sum = 0;
  for (const auto& line : lines)
    if (!line.deleted) sum += line.quantity * line.rate;
  return sum;
}

double TaxUtils::taxAmount(const QList<SaleLine>& lines) {
  double sum = 0;
  for (const auto& line : lines) sum += lineTaxAmount(line);
  return sum;
}

double TaxUtils::totalWithTax(const QList<SaleLine>& lines) {
  double sum = 0;
  for (const auto& line : lines) sum += lineTotalWithTax(line);
  return sum;
}

bool TaxUtils::hasTax(const QList<SaleLine>& lines) {
  for (const auto& line : lines)
    if (!line.deleted && sanitizedPercentage(line.taxPercentage) > 0) return true;
  return false;
}

double TaxUtils::summaryTaxPercentage(const QList<SaleLine>& lines) {
  std::optional<double> shared;
  for (const auto& line : lines) {
    if (line.deleted) continue;
    const double p = sanitizedPercentage(line.taxPercentage);
    // Untaxed lines do not disturb the shared value: 13, 0, 13 gives 13, while 13 and 5 give 0.
    if (!(p > 0)) continue;
    if (!shared) shared = p;
    else if (*shared != p) return 0;
  }
  return shared.value_or(0);
}

double TaxUtils::parseTaxPercentage(const QString& text) {
  const auto value = parseDecimal(text);
  if (!value || !std::isfinite(*value) || *value < 0 || *value > 100) return 0;
  return *value;
}

std::optional<QString> TaxUtils::validateTaxPercentageText(const QString& text, bool taxEnabled) {
  if (!taxEnabled) return std::nullopt;
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return QStringLiteral("Tax percentage is required");
  const auto value = parseDecimal(trimmed);
  if (!value || !std::isfinite(*value)) return QStringLiteral("Tax percentage must be a valid number");
  if (*value < 0) return QStringLiteral("Tax percentage cannot be negative");
  if (*value > 100) return QStringLiteral("Tax percentage cannot be more than 100");
  return std::nullopt;
}
