#pragma once

#include "records/field_column.h"

#include <QString>

// Refuses a text for a real column (the business key, an indexed field) that holds invalid
// UTF-16, such as a lone surrogate: SQLite would store it converted one way and the body another,
// so the column and the body would disagree and the row could not be found by its own key.
void requireWellFormedText(const QString& collection, const QString& column, const SqlValue& value);
