/*
 * Turns an optional customer id into a key that is never empty, and derives a repeatable id from
 * an owner, such a key and an item. customerItemPriceId uses its arguments as given, so a blank
 * customer id has to go through customerKeyFor first to count as "RETAIL".
 */
#include "domain/customer_keys.h"

#include <QUuid>

namespace {

// Part of every derived id: with another value here, the same owner, customer and item would give
// a different id.
const QUuid kCustomerItemPriceNamespace(QStringLiteral("c1f0b2a4-7d9e-4f1a-9b3c-2e8d6f0a1b4c"));

// A JSON string literal exactly as a compact encoder writes it: quotes, backslashes and control
// characters escaped, everything else (non-ASCII and "/" included) written as it is.
QString jsonStringLiteral(const QString& text) {
  QString out = QStringLiteral("\"");
  for (const QChar c : text) {
    switch (c.unicode()) {
      case '"':
        out += QStringLiteral("\\\"");
        break;
      case '\\':
        out += QStringLiteral("\\\\");
        break;
      case '\b':
        out += QStringLiteral("\\b");
        break;
      case '\f':
        out += QStringLiteral("\\f");
        break;
      case '\n':
        out += QStringLiteral("\\n");
        break;
      case '\r':
        out += QStringLiteral("\\r");
        break;
      case '\t':
        out += QStringLiteral("\\t");
        break;
      default:
        if (c.unicode() < 0x20) out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else out += c;
    }
  }
  return out + QLatin1Char('"');
}

}  // namespace

QString customerKeyFor(const std::optional<QString>& customerId) {
  const QString trimmed = customerId ? customerId->trimmed() : QString();
  return trimmed.isEmpty() ? QStringLiteral("RETAIL") : trimmed;
}

QString customerItemPriceId(const QString& ownerUid, const QString& customerKey, const QString& itemId) {
  // Quoting each part keeps the boundaries distinct: "a,b" with "c" and "a" with "b,c" give
  // different names.
  const QString name = QStringLiteral("[") + jsonStringLiteral(QStringLiteral("customer_item_price")) + ',' +
                       jsonStringLiteral(ownerUid) + ',' + jsonStringLiteral(customerKey) + ',' +
                       jsonStringLiteral(itemId) + ']';
  return QUuid::createUuidV5(kCustomerItemPriceNamespace, name.toUtf8()).toString(QUuid::WithoutBraces);
}
