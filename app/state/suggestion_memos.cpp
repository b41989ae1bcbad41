/*
 * Serves the entry forms' suggestion lists from caches that go stale in two ways. Most lists hang
 * on change counters and are computed again when asked after a counter moved. What is drawn from
 * the sales alone follows the sales index instead: the observer set in the constructor hands each
 * put to followPut, which moves those memos on without reading all the sales again. Some caches
 * read others, so a request for a ranking can first bring the list or the sales memo beneath it up
 * to date.
 */
#include "state/suggestion_memos.h"

#include "domain/customer_keys.h"
#include "domain/form_memory_suggestion_service.h"
#include "state/app_state.h"

using Service = FormMemorySuggestionService;

// Nothing is computed here: the caches keep their functions until value() is first called, so a
// function may use a member that is built later. A cache that reads another must name the counters
// the other depends on, or it would go on serving a result made from the old one;
// purchaseProductRanking_ therefore repeats those of purchaseProduct_.
SuggestionMemos::SuggestionMemos(AppState& state)
    : state_(state),
      itemCategories_(state.heldIndexes.items, std::as_const(state).items),
      manualItem_({&state.purchasesVersion, &state.salesVersion, &state.itemsVersion},
                  [&state] { return Service::manualItemSuggestions(state.items, state.purchases, state.sales); }),
      expenseName_({&state.expensesVersion},
                   [&state] { return Service::expenseNameSuggestions(state.factoryExpenses); }),
      purchaseProduct_({&state.purchasesVersion, &state.itemsVersion},
                       [&state] { return Service::purchaseProductSuggestions(state.items, state.purchases); }),
      purchaseProductRanking_({&state.purchasesVersion, &state.itemsVersion},
                              [this] { return SuggestionRanking(purchaseProduct_.value()); }),
      party_({&state.partiesVersion}, [&state] { return Service::partySuggestions(state.parties); }),
      customer_({&state.customersVersion}, [&state] { return Service::customerSuggestions(state.customers); }),
      soldRecency_({&state.itemsVersion, &state.salesVersion},
                   [this] { return ::itemsBySoldRecency(std::as_const(state_).items, lastSaleByName()); }) {
  // The observer holds `this`, so it is registered under that key and the destructor replaces it
  // with an empty one; without that a later put would call into a destroyed object.
  state.heldIndexes.sales.setPutObserver(this, [this](const QList<Sale>& sales, qsizetype position,
                                                      const Sale* before) { followPut(sales, position, before); });
}

void SuggestionMemos::followPut(const QList<Sale>& sales, qsizetype position, const Sale* before) {
  const std::uint64_t epoch = state_.heldIndexes.sales.epoch();
  lineRanking_.followPut(epoch, sales, position, before);
  lastSale_.followPut(epoch, sales, position, before);
  // Uses made under another epoch are left as they are: categoryMemorySuggestions compares the
  // same epoch and then reads all the sales again.
  if (!categories_.salesMade || categories_.salesEpoch != epoch) return;
  // A sale appended comes after every sale the uses were made from, so it moves them on as a pass
  // over all of them would. An edit or a delete may take a category's latest use away: the uses
  // are made again when next asked.
  if (before) {
    // The merged list may stay for now, since the cleared flag makes categoryMemorySuggestions
    // reset it along with the sales' uses.
    categories_.salesMade = false;
    return;
  }
  Service::addSaleCategoryUses(categories_.sales, sales[position]);
  categories_.ranked.reset();
}

SuggestionMemos::~SuggestionMemos() { state_.heldIndexes.sales.setPutObserver(this, {}); }

// References handed out earlier to these lists and rankings are dead after this call. The purchase
// list goes with its ranking, as the ranking is made from it.
void SuggestionMemos::letGoOfFieldRankings() {
  saleItem_.clear();
  lineRanking_.drop();
  purchaseProduct_.invalidate();
  purchaseProductRanking_.invalidate();
}

const SaleLineRanking& SuggestionMemos::saleLineRanking() {
  return lineRanking_.current(state_.heldIndexes.sales, std::as_const(state_).sales);
}

const QHash<QString, DateTime>& SuggestionMemos::lastSaleByName() {
  return lastSale_.current(state_.heldIndexes.sales, std::as_const(state_).sales).latest();
}

const QList<qsizetype>& SuggestionMemos::itemsBySoldRecency() { return soldRecency_.value(); }

// The three parts go stale separately: after an item is edited only the items are read again, then
// merged with the kept uses of the purchases and the sales. The returned reference holds until a
// later put or call resets the merged list.
const QList<FormMemorySuggestion>& SuggestionMemos::categoryMemorySuggestions() {
  CategoryUses& uses = categories_;
  // The version is empty before the first call and so differs from any number, which makes the
  // first call build this part.
  if (uses.itemsVersion != state_.itemsVersion.value()) {
    uses.items = Service::itemCategoryUses(std::as_const(state_).items);
    uses.itemsVersion = state_.itemsVersion.value();
    uses.ranked.reset();
  }
  if (uses.purchasesVersion != state_.purchasesVersion.value()) {
    uses.purchases = Service::purchaseCategoryUses(std::as_const(state_).purchases);
    uses.purchasesVersion = state_.purchasesVersion.value();
    uses.ranked.reset();
  }
  auto& index = state_.heldIndexes.sales;
  const QList<Sale>& sales = std::as_const(state_).sales;
  if (!uses.salesMade || !index.tracks(sales) || index.epoch() != uses.salesEpoch) {
    // Comes before the epoch is read below, so that the epoch kept is the one the index has while
    // following this list.
    index.follow(sales);
    uses.sales = Service::saleCategoryUses(sales);
    uses.salesMade = true;
    uses.salesEpoch = index.epoch();
    uses.ranked.reset();
  }
  if (!uses.ranked) uses.ranked = Service::rankedCategories(uses.items, uses.purchases, uses.sales);
  return *uses.ranked;
}
const QList<FormMemorySuggestion>& SuggestionMemos::manualItemMemorySuggestions() { return manualItem_.value(); }
const QList<FormMemorySuggestion>& SuggestionMemos::expenseNameMemorySuggestions() { return expenseName_.value(); }
const QList<FormMemorySuggestion>& SuggestionMemos::purchaseProductMemorySuggestions() {
  return purchaseProduct_.value();
}
const SuggestionRanking& SuggestionMemos::purchaseProductRanking() { return purchaseProductRanking_.value(); }
const QList<FormMemorySuggestion>& SuggestionMemos::partyMemorySuggestions() { return party_.value(); }
const QList<FormMemorySuggestion>& SuggestionMemos::customerMemorySuggestions() { return customer_.value(); }

// Blank and absent ids share one key, hence one memo. The hash holds pointers because a memo must
// not move: its ranking captured the memo's own address, and growing the hash moves only the
// pointers.
SuggestionMemos::SaleItemMemo& SuggestionMemos::saleItemMemoFor(const std::optional<QString>& customerId) {
  const QString key = customerKeyFor(customerId);
  std::shared_ptr<SaleItemMemo>& memo = saleItem_[key];
  if (!memo) {
    AppState& state = state_;
    // The prices counter is listed because the lookup below reads remembered customer prices; a
    // changed price alone must renew the list. The key is captured by value, as the function runs
    // long after this call has returned.
    memo = std::make_shared<SaleItemMemo>(
        std::vector<const ChangeCounter*>{&state.salesVersion, &state.itemsVersion, &state.customerItemPricesVersion},
        [this, &state, key] {
          const Service::PriceLookup lookup = [&state](const QString& customer, const QString& itemId) {
            return state.priceMemory.customerItemPrice(customer, itemId);
          };
          return Service::saleItemSuggestionsForCustomer(lookup, key, std::as_const(state).items,
                                                         saleLineRanking().latest());
        });
  }
  return *memo;
}

const QList<FormMemorySuggestion>& SuggestionMemos::saleItemMemorySuggestionsFor(
    const std::optional<QString>& customerId) {
  return saleItemMemoFor(customerId).suggestions.value();
}

// Reads the same memo as the plain list, so asking for the ranking first also fills the list, and
// a later request for that list costs no second computation.
const SuggestionRanking& SuggestionMemos::saleItemRankingFor(const std::optional<QString>& customerId) {
  return saleItemMemoFor(customerId).ranking.value();
}
