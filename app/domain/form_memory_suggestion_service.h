#pragma once

#include "records/customer.h"
#include "records/factory_expense.h"
#include "records/item.h"
#include "records/party.h"
#include "records/purchase.h"
#include "records/sale.h"
#include "domain/form_memory_suggestion.h"

#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <optional>

// Builds the values a form offers while the user types, from the business records already in
// memory, and ranks them against the typed text. Every builder is a pure function of its
// arguments; deleted records and deleted lines contribute nothing, and a price counts only
// when it is above 0. The lists come back most recently used first.
class FormMemorySuggestionService {
public:
  // A customer's remembered price of an item: (customer key, item id) -> price or nothing.
  using PriceLookup = std::function<std::optional<double>(const QString& customerKey, const QString& itemId)>;

  // At most this many suggestions are offered at once.
  static constexpr int kMaxResults = 20;

  // Categories of items, purchase lines and sale lines, one per category.
  static QList<FormMemorySuggestion> categorySuggestions(const QList<Item>& items, const QList<Purchase>& purchases,
                                                         const QList<Sale>& sales);
  // The same in parts: each category's latest use (by its lower-cased, trimmed name) among the
  // items, among the purchase lines and among the sale lines; the sale lines' moved on by one more
  // sale, met after every sale before it; and the three made one, most recent first (of equal
  // times, the items' use before the purchases' before the sales', as one pass meets them).
  static QMap<QString, FormMemorySuggestion> itemCategoryUses(const QList<Item>& items);
  static QMap<QString, FormMemorySuggestion> purchaseCategoryUses(const QList<Purchase>& purchases);
  static QMap<QString, FormMemorySuggestion> saleCategoryUses(const QList<Sale>& sales);
  static void addSaleCategoryUses(QMap<QString, FormMemorySuggestion>& uses, const Sale& sale);
  static QList<FormMemorySuggestion> rankedCategories(const QMap<QString, FormMemorySuggestion>& itemUses,
                                                      const QMap<QString, FormMemorySuggestion>& purchaseUses,
                                                      const QMap<QString, FormMemorySuggestion>& saleUses);
  // Names of expense lines, one per name.
  static QList<FormMemorySuggestion> expenseNameSuggestions(const QList<FactoryExpense>& expenses);
  // Party names with phones, one per party (equal names are kept).
  static QList<FormMemorySuggestion> partySuggestions(const QList<Party>& parties);
  // Customer names with phones, one per customer.
  static QList<FormMemorySuggestion> customerSuggestions(const QList<Customer>& customers);
  // Products of purchase lines, enriched by the items of the same name.
  static QList<FormMemorySuggestion> purchaseProductSuggestions(const QList<Item>& items,
                                                                const QList<Purchase>& purchases);
  // Every live item and every sold inventory product for one customer's sale, with the
  // customer's remembered price as the rate where there is one.
  static QList<FormMemorySuggestion> saleItemSuggestionsForCustomer(const PriceLookup& priceLookup,
                                                                    const QString& customerKey,
                                                                    const QList<Item>& items, const QList<Sale>& sales);
  // The same over the sold products' latest uses as `latestSaleLineUses` gives them (or a
  // SaleLineRanking keeps them).
  static QList<FormMemorySuggestion> saleItemSuggestionsForCustomer(const PriceLookup& priceLookup,
                                                                    const QString& customerKey,
                                                                    const QList<Item>& items,
                                                                    QMap<QString, FormMemorySuggestion> latestLineUses);
  // Each inventory product's latest use in a live sale line, by its lower-cased, trimmed name.
  static QMap<QString, FormMemorySuggestion> latestSaleLineUses(const QList<Sale>& sales);
  // Products bought or sold that are no item of the inventory (compared ignoring case, blanks
  // and punctuation).
  static QList<FormMemorySuggestion> manualItemSuggestions(const QList<Item>& items, const QList<Purchase>& purchases,
                                                           const QList<Sale>& sales);

  // The suggestions matching the typed text, best first, at most `kMaxResults`: one per value
  // (the first met), ranked exact match, then prefix, then substring; then most recent; then
  // by lower-cased value.
  static QList<FormMemorySuggestion> filterAndRank(const QList<FormMemorySuggestion>& suggestions,
                                                   const QString& typed);
};
