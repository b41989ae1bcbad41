/*
 * Tests characters, keys, texts and numbers one at a time; the text and number checks answer with
 * a message naming the field, or with nothing when the value passes.
 */
#include "records/stored_value_checks.h"

namespace stored_value_checks {

bool isBlankInKey(QChar c) { return c.isSpace() || c.category() == QChar::Other_Format; }

bool hasBlankAround(const QString& key) {
  // The empty test comes first because front() and back() need at least one character.
  return !key.isEmpty() && (isBlankInKey(key.front()) || isBlankInKey(key.back()));
}

std::optional<QString> malformedText(const QString& name, const QString& text) {
  if (text.isValidUtf16()) return std::nullopt;
  return QLatin1Char('"') + name + QStringLiteral("\" holds a lone surrogate (invalid UTF-16)");
}

std::optional<QString> negativeNumber(const QString& name, double value) {
  if (!(value < 0)) return std::nullopt;
  return QLatin1Char('"') + name + QStringLiteral("\" must not be negative");
}

}  // namespace stored_value_checks
