/*
 * Stops a text with broken UTF-16 before it is stored, throwing a StoreError that spells out the
 * broken units.
 */
#include "store/stored_text.h"

#include "base/errors.h"

#include <sqlite3.h>

namespace {

// The text with every unpaired surrogate written as \uXXXX, so the message shows where it is.
QString visible(const QString& text) {
  QString shown;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    // A high surrogate at the very end has no partner, and the bounds test keeps the next unit
    // from being read.
    const bool pairStart = c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
    if (pairStart) {
      shown += c;
      shown += text[++i];
    } else if (c.isSurrogate()) {
      shown += QStringLiteral("\\u") + QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0'));
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace

void requireWellFormedText(const QString& collection, const QString& column, const SqlValue& value) {
  // Null here means the value holds another type, which has no encoding to check.
  const QString* text = std::get_if<QString>(&value);
  if (text == nullptr || text->isValidUtf16()) return;
  throw StoreError(QStringLiteral("Local database error (write): the %1 \"%2\" of %3 holds invalid UTF-16 (a lone "
                                  "surrogate) and is refused")
                       .arg(column, visible(*text), collection),
                   SQLITE_MISMATCH);
}
