/*
 * Checks entered names, phones and amounts, and trims text for storage. A check returns at its
 * first broken rule, and an empty optional means the value passed. The item, customer, party and
 * employee checks all go through validateRecordName and differ only in their message for an empty
 * name.
 */
#include "domain/validators.h"

#include <cmath>

namespace {

constexpr int kMaxNameLength = 100;
constexpr int kMaxPhoneLength = 20;

}  // namespace

QString Validators::sanitizeString(const std::optional<QString>& text, int maxLength) {
  if (!text) return QStringLiteral("");
  const QString trimmed = text->trimmed();
  if (trimmed.size() <= maxLength) return trimmed;
  // A character of two code units is kept whole or left out, never cut in half.
  const bool splitsPair =
      maxLength > 0 && trimmed[maxLength - 1].isHighSurrogate() && trimmed[maxLength].isLowSurrogate();
  // The early return above guarantees that a unit exists at index maxLength. With a limit of 3,
  // "ab" followed by a two-unit emoji is cut to "ab", since the third unit is only the emoji's
  // first half.
  return trimmed.left(splitsPair ? maxLength - 1 : maxLength);
}

std::optional<QString> Validators::validateNotEmpty(const QString& text) {
  if (text.trimmed().isEmpty()) return QStringLiteral("Name cannot be empty");
  return std::nullopt;
}

std::optional<QString> Validators::validateName(const QString& text) {
  if (auto message = validateNotEmpty(text)) return message;
  if (text.size() > kMaxNameLength) return QStringLiteral("Name is too long (max 100 characters)");
  // Half of a two-unit character (a lone surrogate) cannot be stored as it is; it would be changed
  // into another character unseen.
  if (!text.isValidUtf16()) return QStringLiteral("Name contains an invalid character");
  return std::nullopt;
}

std::optional<QString> Validators::validateFirestoreId(const QString& text) {
  // Firestore separates the segments of a document path with "/", so an id cannot hold one.
  if (text.trimmed().contains(QLatin1Char('/'))) return QStringLiteral("Name cannot contain \"/\"");
  return std::nullopt;
}

std::optional<QString> Validators::validateRecordName(const QString& text, const QString& emptyMessage) {
  // Tested here first so that the caller's wording replaces the general one; the same test inside
  // validateName then no longer fires.
  if (validateNotEmpty(text)) return emptyMessage;
  if (auto message = validateName(text)) return message;
  return validateFirestoreId(text);
}

std::optional<QString> Validators::validateItemName(const QString& text) {
  return validateRecordName(text, QStringLiteral("Item name cannot be empty"));
}

std::optional<QString> Validators::validateCustomerName(const QString& text) {
  return validateRecordName(text, QStringLiteral("Customer name cannot be empty"));
}

std::optional<QString> Validators::validatePartyName(const QString& text) {
  return validateRecordName(text, QStringLiteral("Party name cannot be empty"));
}

std::optional<QString> Validators::validateEmployeeName(const QString& text) {
  return validateRecordName(text, QStringLiteral("Employee name cannot be empty"));
}

std::optional<QString> Validators::validateAmount(double value, const QString& label) {
  // Must come before the comparisons: NaN is neither below 0 nor above the limit and would pass
  // both.
  if (!std::isfinite(value)) return label + QStringLiteral(" must be a finite number");
  if (value < 0) return label + QStringLiteral(" must be greater than or equal to 0");
  if (value > kLargestAmount) return label + QStringLiteral(" is too large (max 1,000,000,000,000)");
  return std::nullopt;
}

std::optional<QString> Validators::validatePhone(const QString& text) {
  if (text.size() > kMaxPhoneLength) return QStringLiteral("Phone number is too long (max 20 characters)");
  return std::nullopt;
}
