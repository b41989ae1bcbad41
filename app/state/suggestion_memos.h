#pragma once

// The lists the entry forms offer while the user types, each built from the held records at most
// once per change of the counters it depends on (instead of once per keystroke).

#include "domain/form_memory_suggestion.h"
#include "domain/last_sale_by_name.h"
#include "domain/sale_line_ranking.h"
#include "domain/suggestion_ranking.h"
#include "state/followed_sales.h"
#include "state/item_categories.h"
#include "state/versioned_cache.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppState;

class SuggestionMemos {
public:
  explicit SuggestionMemos(AppState& state);
  ~SuggestionMemos();

  const QList<FormMemorySuggestion>& categoryMemorySuggestions();
  // The live items' distinct categories, sorted (ItemCategories): unchanged by a sale.
  const QStringList& itemCategories() { return itemCategories_.sorted(); }
  const QList<FormMemorySuggestion>& manualItemMemorySuggestions();
  const QList<FormMemorySuggestion>& expenseNameMemorySuggestions();
  const QList<FormMemorySuggestion>& purchaseProductMemorySuggestions();
  // The purchase products folded for ranking: a sheet's product field takes it whenever it gets the
  // focus, and folding a shop's thousands of products costs more than opening the sheet.
  const SuggestionRanking& purchaseProductRanking();
  const QList<FormMemorySuggestion>& partyMemorySuggestions();
  const QList<FormMemorySuggestion>& customerMemorySuggestions();
  // One memo per customer key ("RETAIL" for a blank or absent id).
  const QList<FormMemorySuggestion>& saleItemMemorySuggestionsFor(const std::optional<QString>& customerId);
  // The same, folded for ranking: a sale row's item field takes it whenever it gets the focus, and
  // folding the shop's items costs more than opening the customer's form.
  const SuggestionRanking& saleItemRankingFor(const std::optional<QString>& customerId);

  // When each sold name (trimmed, lower-cased) was last sold, over every live line of every live
  // sale: the quick-sell grid's order, kept as the sales are stored.
  const QHash<QString, DateTime>& lastSaleByName();
  // The places of the live items in the quick-sell grid's order (itemsBySoldRecency): ranking a
  // shop's thousands of items costs more than the rest of the grid's opening, and the order moves
  // only with the items and the sales.
  const QList<qsizetype>& itemsBySoldRecency();

  // Drops the per-customer memos; they are made again on demand.
  void clearSaleItemMemos() { saleItem_.clear(); }
  // Lets go of the rankings a field builds when it first takes the focus: the sold products' latest
  // uses with each customer's sale items, and the purchase products folded (some twenty megabytes
  // on a large shop). Each is made again when a field next asks for it. The lists a page reads
  // as it opens, and the held indexes the writes use, stay: making them again would slow every
  // opening.
  void letGoOfFieldRankings();

private:
  using Memo = VersionedCache<QList<FormMemorySuggestion>>;
  // A customer's sale items, and the same folded for ranking (made from the list when asked). It
  // stays where it was made: the ranking reads the list beside it.
  struct SaleItemMemo {
    SaleItemMemo(const std::vector<const ChangeCounter*>& counters, std::function<QList<FormMemorySuggestion>()> make)
        : suggestions(counters, std::move(make)),
          ranking(counters, [this] { return SuggestionRanking(suggestions.value()); }) {}
    SaleItemMemo(const SaleItemMemo&) = delete;
    SaleItemMemo& operator=(const SaleItemMemo&) = delete;
    Memo suggestions;
    VersionedCache<SuggestionRanking> ranking;
  };
  SaleItemMemo& saleItemMemoFor(const std::optional<QString>& customerId);

  // The sold products' latest uses, made once and then moved on by each sale the state puts
  // (HeldIndex::put); made again only after a change that did not go through a put (a load, a
  // sync, a rolled back write).
  const SaleLineRanking& saleLineRanking();

  // The categories' latest uses among the items, the purchases and the sales. The items' and the
  // purchases' are made again when their counters move. The sales' are made once and then moved on
  // by each sale the state appends (HeldIndex::put), and made again after any other change of the
  // sales (an edit, a delete, a load): a sale saved does not make every line of the shop read again.
  struct CategoryUses {
    QMap<QString, FormMemorySuggestion> items;
    QMap<QString, FormMemorySuggestion> purchases;
    QMap<QString, FormMemorySuggestion> sales;
    std::optional<std::int64_t> itemsVersion;
    std::optional<std::int64_t> purchasesVersion;
    bool salesMade = false;
    // The sales index's epoch the sales' uses follow.
    std::uint64_t salesEpoch = 0;
    // The three made one, when asked after any of them moved.
    std::optional<QList<FormMemorySuggestion>> ranked;
  };
  // Moves the memos that follow the sales on by the put of the sale at `position`.
  void followPut(const QList<Sale>& sales, qsizetype position, const Sale* before);

  AppState& state_;
  CategoryUses categories_;
  ItemCategories itemCategories_;
  Memo manualItem_;
  Memo expenseName_;
  Memo purchaseProduct_;
  VersionedCache<SuggestionRanking> purchaseProductRanking_;
  Memo party_;
  Memo customer_;
  QHash<QString, std::shared_ptr<SaleItemMemo>> saleItem_;
  FollowedSales<SaleLineRanking> lineRanking_;
  FollowedSales<LastSaleByName> lastSale_;
  VersionedCache<QList<qsizetype>> soldRecency_;
};
