/*
 * Turns items and typed text into what the item page shows or saves, without widgets or kept
 * state. Search text passes through searchQuery before matchesSearch sees it. Number texts pass
 * through parseNumber, and each caller picks its own fallback: 0 for a new item, the held value
 * for an edit. The category list and the total skip deleted items; matchesSearch does not look at
 * that flag.
 */
#include "ui/items/item_page_rules.h"

#include "base/number_text.h"
#include "domain/standard_categories.h"
#include "domain/validators.h"
#include "ui/items/item_texts.h"
#include "flows/error_texts.h"

#include <QLocale>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace ItemPageRules {

QStringList categoryOptions(const QList<Item>& items, const QList<FormMemorySuggestion>& rememberedCategories) {
  QStringList options = standardCategories();
  options.prepend(ItemTexts::kDefaultCategory);
  // Thousands of items share a few categories: the distinct ones first, then sorted.
  QSet<QString> distinct(options.cbegin(), options.cend());
  // Blankness is tested on the trimmed text, but the stored text goes in: "Tools" and " Tools" are
  // two options.
  for (const Item& item : items)
    if (!item.deleted && !item.category.trimmed().isEmpty()) distinct.insert(item.category);
  for (const FormMemorySuggestion& suggestion : rememberedCategories) distinct.insert(suggestion.value);
  options = QStringList(distinct.cbegin(), distinct.cend());
  // QString compares by character code, so capitals come before small letters: "Zinc" stands
  // before "apple".
  std::sort(options.begin(), options.end());
  return options;
}

QString shownCategory(const QStringList& options, const QString& selected) {
  return options.contains(selected) ? selected : ItemTexts::kDefaultCategory;
}

QString searchQuery(const QString& typed) { return typed.trimmed().toLower(); }

bool matchesSearch(const Item& item, const QString& query) {
  // Only the item's side is lower-cased here: a query still holding a capital, such as "Bolt",
  // would match nothing.
  return query.isEmpty() || item.name.toLower().contains(query) || item.category.toLower().contains(query);
}

double totalValue(const QList<Item>& items) {
  double total = 0;
  for (const Item& item : items)
    if (!item.deleted) total += item.quantity * item.price;
  return total;
}

std::optional<double> parseNumber(const QString& text) { return parseTypedNumber(text); }

QString stockText(double quantity) { return quantity <= 0 ? ItemTexts::kNoStock : numberTextFixed2(quantity); }

QString saleLinesText(int count) {
  return QString::number(count) + QStringLiteral(" sale line") + (count >= 2 ? QStringLiteral("s") : QString());
}

Item newItem(const QString& name, const QString& category, const QString& quantityText, const QString& priceText) {
  // Item::create takes the category before the name and the price before the quantity, the reverse
  // of this function's own order. Swapped arguments would still compile.
  return Item::create(Validators::sanitizeString(category), Validators::sanitizeString(name),
                      parseNumber(priceText).value_or(0), parseNumber(quantityText).value_or(0));
}

Item editedItem(const Item& held, const QString& categoryText, const QString& quantityText, const QString& priceText) {
  const QString category = categoryText.trimmed().isEmpty() ? ItemTexts::kDefaultCategory : categoryText;
  // Starts from a default Item, not from a copy: only the held values assigned below go over.
  Item edited;
  edited.itemId = held.itemId;
  edited.name = held.name.trimmed();
  edited.category = Validators::sanitizeString(category);
  // The held value stands in only for text that is no number: with 5 held, "abc" keeps 5 while "0"
  // sets 0.
  edited.quantity = parseNumber(quantityText).value_or(held.quantity);
  edited.price = parseNumber(priceText).value_or(held.price);
  edited.createdAt = held.createdAt;
  edited.updatedAt = held.updatedAt;
  edited.deleted = held.deleted;
  edited.sourcePurchaseId = held.sourcePurchaseId;
  return edited;
}

}  // namespace ItemPageRules
