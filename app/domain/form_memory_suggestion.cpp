/*
 * Gathers the details that are present into a list before joining them, so a missing one leaves no
 * stray separator.
 */
#include "domain/form_memory_suggestion.h"

#include "base/number_text.h"

#include <QStringList>

namespace {

void addTrimmed(QStringList& parts, const std::optional<QString>& text) {
  if (!text) return;
  const QString trimmed = text->trimmed();
  if (!trimmed.isEmpty()) parts << trimmed;
}

void addAmount(QStringList& parts, const char* label, const std::optional<double>& amount) {
  // Zero and negative amounts are left out, and so is NaN, for which the comparison is false.
  if (amount && *amount > 0) parts << QLatin1String(label) + numberTextFixed2(*amount);
}

}  // namespace

QString FormMemorySuggestion::subtitle() const {
  QStringList parts;
  addTrimmed(parts, category);
  addAmount(parts, "Buy ", buyPrice);
  addAmount(parts, "Rate ", rate);
  addTrimmed(parts, phone);
  addTrimmed(parts, source);
  return parts.join(QStringLiteral(" | "));
}
