/*
 * Holds the item page's wording as inline constants, so every file that includes it shares one
 * object per text. Most are plain labels, but a few are also joined into longer texts or used as
 * data by ItemPageRules, ItemRow and NewItemForm.
 */
#pragma once

// The item page's own words, as the user sees them.

#include <QString>

namespace ItemTexts {

inline const QString kTitle = QStringLiteral("Add Items");
inline const QString kSearchHint = QStringLiteral("Search items...");
inline const QString kNewItem = QStringLiteral("New Item");
inline const QString kItemName = QStringLiteral("Item Name");
inline const QString kCategory = QStringLiteral("Category");
inline const QString kQuantity = QStringLiteral("Quantity");
inline const QString kPrice = QStringLiteral("Price");
inline const QString kAddItem = QStringLiteral("Add Item");
inline const QString kNoItemsYet = QStringLiteral("No items added yet.");
inline const QString kNoItemsFound = QStringLiteral("No items found.");
inline const QString kTotalValue = QStringLiteral("Total Value");
inline const QString kNoStock = QStringLiteral("No Stock");
// Joins the category to the stock text, spaces included: "Tools" and 12.5 give "Tools | Stock:
// 12.50", and a quantity of 0 gives "Tools | Stock: No Stock".
inline const QString kStockSeparator = QStringLiteral(" | Stock: ");
inline const QString kEditItemTip = QStringLiteral("Edit item");
inline const QString kDeleteItemTip = QStringLiteral("Delete item");
inline const QString kItemSaved = QStringLiteral("Item saved");
// Data as well as wording: editedItem stores it for a blank category, and the category list and
// selector fall back on it. Items already stored keep the old word if this one changes.
inline const QString kDefaultCategory = QStringLiteral("General");

inline const QString kEditItem = QStringLiteral("Edit Item");
inline const QString kRenamingNotSupported = QStringLiteral("Renaming items is not supported");
inline const QString kCancel = QStringLiteral("Cancel");
inline const QString kSave = QStringLiteral("Save");

inline const QString kDeleteItemQuestion = QStringLiteral("Delete Item?");
inline const QString kAlsoDeletes = QStringLiteral("This will also delete:");
inline const QString kCannotBeUndone = QStringLiteral("This action cannot be undone.");
inline const QString kDelete = QStringLiteral("Delete");

}  // namespace ItemTexts
