#pragma once

// The item page's decisions, apart from its widgets: the category choices, the search, the total,
// how typed numbers are read, the row texts, and the items a save or an edit hands to the state.

#include "domain/form_memory_suggestion.h"
#include "records/item.h"
#include "records/sale.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace ItemPageRules {

// The fixed categories, every live item's category that is not blank (as stored) and every
// remembered category, without repeats, in plain character order.
QStringList categoryOptions(const QList<Item>& items, const QList<FormMemorySuggestion>& rememberedCategories);
// What the category selector shows: `selected` when it is an option, else "General".
QString shownCategory(const QStringList& options, const QString& selected);

// The search text as it is matched: trimmed and lower-cased.
QString searchQuery(const QString& typed);
// Whether a live item is listed under `query` (a searchQuery): all for an empty query, else those
// whose name or category holds it, ignoring case.
bool matchesSearch(const Item& item, const QString& query);
// Quantity times price over the live items, whatever the search shows.
double totalValue(const QList<Item>& items);

// A typed decimal number: none for a text that is not a finite number.
std::optional<double> parseNumber(const QString& text);

// "12.50", or "No Stock" for a quantity of 0 or below.
QString stockText(double quantity);
// "1 sale line", "3 sale lines".
QString saleLinesText(int count);

// A new item from the form: name and category cleaned, a quantity or price that is not a number
// counts as 0.
Item newItem(const QString& name, const QString& category, const QString& quantityText, const QString& priceText);
// The edit of `held` from the edit dialog: a blank category becomes "General", a quantity or price
// that is not a number keeps the held value; the held item's id, times, deleted flag and purchase
// stay.
Item editedItem(const Item& held, const QString& categoryText, const QString& quantityText, const QString& priceText);

}  // namespace ItemPageRules
