#include "state/suggestion_memos.h"

#include "domain/customer_keys.h"
#include "domain/form_memory_suggestion_service.h"
#include "state/app_state.h"

using Service = FormMemorySuggestionService;

SuggestionMemos::SuggestionMemos(AppState& state)
    : state_(state),
      category_({&state.purchasesVersion, &state.salesVersion, &state.itemsVersion},
                [&state] { return Service::categorySuggestions(state.items, state.purchases, state.sales); }),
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
      customer_({&state.customersVersion}, [&state] { return Service::customerSuggestions(state.customers); }) {
  state.heldIndexes.sales.setPutObserver([this](const QList<Sale>& sales, qsizetype position, const Sale* before) {
    if (lineRankingMade_ && lineRankingEpoch_ == state_.heldIndexes.sales.epoch())
      lineRanking_.replace(sales, position, before);
  });
}

SuggestionMemos::~SuggestionMemos() { state_.heldIndexes.sales.setPutObserver({}); }

const SaleLineRanking& SuggestionMemos::saleLineRanking() {
  auto& index = state_.heldIndexes.sales;
  const QList<Sale>& sales = std::as_const(state_).sales;
  if (!lineRankingMade_ || !index.tracks(sales) || index.epoch() != lineRankingEpoch_) {
    index.follow(sales);
    lineRanking_.rebuild(sales);
    lineRankingEpoch_ = index.epoch();
    lineRankingMade_ = true;
  }
  return lineRanking_;
}

const QList<FormMemorySuggestion>& SuggestionMemos::categoryMemorySuggestions() { return category_.value(); }
const QList<FormMemorySuggestion>& SuggestionMemos::manualItemMemorySuggestions() { return manualItem_.value(); }
const QList<FormMemorySuggestion>& SuggestionMemos::expenseNameMemorySuggestions() { return expenseName_.value(); }
const QList<FormMemorySuggestion>& SuggestionMemos::purchaseProductMemorySuggestions() {
  return purchaseProduct_.value();
}
const SuggestionRanking& SuggestionMemos::purchaseProductRanking() { return purchaseProductRanking_.value(); }
const QList<FormMemorySuggestion>& SuggestionMemos::partyMemorySuggestions() { return party_.value(); }
const QList<FormMemorySuggestion>& SuggestionMemos::customerMemorySuggestions() { return customer_.value(); }

SuggestionMemos::SaleItemMemo& SuggestionMemos::saleItemMemoFor(const std::optional<QString>& customerId) {
  const QString key = customerKeyFor(customerId);
  std::shared_ptr<SaleItemMemo>& memo = saleItem_[key];
  if (!memo) {
    AppState& state = state_;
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

const SuggestionRanking& SuggestionMemos::saleItemRankingFor(const std::optional<QString>& customerId) {
  return saleItemMemoFor(customerId).ranking.value();
}
