#pragma once

#include <QChar>
#include <QString>
#include <optional>

// The checks of single values for which a record is refused on write (RecordSchema::refusal),
// each naming the field as `"name" ...`.
namespace stored_value_checks {

// Whether the character is blank in a key: white space or an invisible formatting character
// (zero-width space and joiners, the byte-order mark, soft hyphens, direction marks).
bool isBlankInKey(QChar c);
// Whether the key begins or ends with a blank character: "K5" followed by a zero-width space would
// be a second key that looks like "K5".
bool hasBlankAround(const QString& key);
// A text that is not well-formed UTF-16 (a lone surrogate): its stored UTF-8 would carry a
// replacement in its place, so the text would change unseen.
std::optional<QString> malformedText(const QString& name, const QString& text);
// A number below 0 where the declaration wants none (a quantity left in stock).
std::optional<QString> negativeNumber(const QString& name, double value);

}  // namespace stored_value_checks
