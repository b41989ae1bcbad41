#include "domain/validators.h"

#include <cmath>

namespace {

constexpr int kMaxNameLength = 100;
constexpr int kMaxPhoneLength = 20;

}  // namespace

QString Validators::sanitizeString(const std::optional<QString>& text, int maxLength) {
  if (!text) return QStringLiteral("");
  const QString trimmed = text->trimmed();
  return trimmed.size() > maxLength ? trimmed.left(maxLength) : trimmed;
}

std::optional<QString> Validators::validateNotEmpty(const QString& text) {
  if (text.trimmed().isEmpty()) return QStringLiteral("Name cannot be empty");
  return std::nullopt;
}

std::optional<QString> Validators::validateName(const QString& text) {
  if (auto message = validateNotEmpty(text)) return message;
  if (text.size() > kMaxNameLength) return QStringLiteral("Name is too long (max 100 characters)");
  return std::nullopt;
}

std::optional<QString> Validators::validateFirestoreId(const QString& text) {
  if (text.trimmed().contains(QLatin1Char('/'))) return QStringLiteral("Name cannot contain \"/\"");
  return std::nullopt;
}

std::optional<QString> Validators::validateRecordName(const QString& text, const QString& emptyMessage) {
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
  if (!std::isfinite(value)) return label + QStringLiteral(" must be a finite number");
  if (value < 0) return label + QStringLiteral(" must be greater than or equal to 0");
  return std::nullopt;
}

std::optional<QString> Validators::validatePhone(const QString& text) {
  if (text.size() > kMaxPhoneLength) return QStringLiteral("Phone number is too long (max 20 characters)");
  return std::nullopt;
}
