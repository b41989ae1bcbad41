#include "domain/form_memory_suggestion_service.h"

#include "domain/suggestion_ranking.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <utility>
#include <vector>

namespace {

using Suggestions = QList<FormMemorySuggestion>;
using SuggestionMap = QMap<QString, FormMemorySuggestion>;

QString key(const QString& text) { return text.trimmed().toLower(); }

QString compactKey(const QString& text) {
  // Asked for every purchase and sale line of the shop: a name in plain ASCII is folded by hand,
  // without a pattern match per line. Any other name lower-cases as Unicode says (the Kelvin sign
  // becomes "k"), so it takes the general way.
  QString compact;
  compact.reserve(text.size());
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u >= 0x80) {
      static const QRegularExpression outside(QStringLiteral("[^a-z0-9]+"));
      return key(text).remove(outside);
    }
    if (u >= 'A' && u <= 'Z') compact.append(QChar(u - 'A' + 'a'));
    else if ((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9')) compact.append(c);
  }
  return compact;
}

DateTime latestDate(const DateTime& a, const DateTime& b) { return a.isAfter(b) ? a : b; }

std::optional<double> positive(double amount) {
  if (amount > 0) return amount;
  return std::nullopt;
}

std::optional<QString> nonEmptyTrimmed(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  const QString trimmed = text->trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  return trimmed;
}

// Keeps the latest use of each value; equal times keep the one stored first.
void upsertLatest(SuggestionMap& map, const FormMemorySuggestion& suggestion) {
  const QString k = key(suggestion.value);
  if (k.isEmpty()) return;
  auto stored = map.find(k);
  if (stored == map.end()) map.insert(k, suggestion);
  else if (stored->lastUsedAt < suggestion.lastUsedAt) *stored = suggestion;
}

// The same over a pass of many lines that name few values (categories): each value as written is
// keyed once, and a line no later than its value's latest use costs one look-up.
class LatestByValue {
public:
  template <class Make>
  void note(const QString& value, const DateTime& at, Make make) {
    auto written = entries_.constFind(value);
    if (written == entries_.cend()) {
      // A value first written this way: its key's entry, which another spelling may have made.
      const QString k = key(value);
      SuggestionMap::iterator stored = k.isEmpty() ? map_.end() : map_.find(k);
      if (!k.isEmpty() && stored == map_.end()) stored = map_.insert(k, make());
      else if (stored != map_.end() && stored->lastUsedAt < at) *stored = make();
      entries_.insert(value, stored);
      return;
    }
    // A map's entries stay where they are while others are added.
    const SuggestionMap::iterator stored = *written;
    if (stored != map_.end() && stored->lastUsedAt < at) *stored = make();
  }
  const SuggestionMap& map() const { return map_; }

private:
  SuggestionMap map_;
  QHash<QString, SuggestionMap::iterator> entries_;
};

// The most recent first; of equal times, by the value lower-cased. Each value is lower-cased once,
// not at every comparison: a sort over a shop's thousands of items compares far more often. The
// suggestions are moved into their places, not copied: a customer's item list is made again after
// every sale, a shop's thousands of items with four texts each.
Suggestions sortRecent(Suggestions suggestions) {
  struct Keyed {
    FormMemorySuggestion* suggestion;
    QString lowered;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(std::size_t(suggestions.size()));
  for (auto& s : suggestions)
    if (!s.value.trimmed().isEmpty()) keyed.push_back({&s, s.value.toLower()});
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    if (a.suggestion->lastUsedAt != b.suggestion->lastUsedAt) return a.suggestion->lastUsedAt > b.suggestion->lastUsedAt;
    return a.lowered < b.lowered;
  });
  Suggestions result;
  result.reserve(qsizetype(keyed.size()));
  for (const Keyed& k : keyed) result.append(std::move(*k.suggestion));
  return result;
}

// Calls `visit(line, lineTime)` for every live line of a live record; a line's time is the later
// of its own time and its record's update time.
template <class Record, class Visit>
void forEachLiveLineOf(const Record& record, Visit& visit) {
  if (record.deleted) return;
  for (const auto& line : record.lines)
    if (!line.deleted) visit(line, latestDate(line.dateTime, record.updatedAt));
}

// The same for every live record.
template <class Record, class Visit>
void forEachLiveLine(const QList<Record>& records, Visit visit) {
  for (const Record& record : records) forEachLiveLineOf(record, visit);
}

// Each category's latest use among the live lines of `records` (thousands of lines, a few
// categories).
template <class Record>
SuggestionMap lineCategoryUses(const QList<Record>& records, const QString& source) {
  LatestByValue latest;
  forEachLiveLine(records, [&](const auto& line, const DateTime& lineTime) {
    latest.note(line.category, lineTime,
                [&] { return FormMemorySuggestion{.value = line.category, .lastUsedAt = lineTime, .source = source}; });
  });
  return latest.map();
}

FormMemorySuggestion fromPurchaseLine(const PurchaseLine& line, const DateTime& lineTime) {
  return {.value = line.product.trimmed(),
          .category = line.category,
          .buyPrice = positive(line.price),
          .rate = positive(line.salePrice),
          .lastUsedAt = lineTime,
          .source = QStringLiteral("Purchase")};
}

void addPurchaseProducts(SuggestionMap& map, const QList<Purchase>& purchases,
                         const QSet<QString>& excludedCompactKeys) {
  forEachLiveLine(purchases, [&](const PurchaseLine& line, const DateTime& lineTime) {
    if (line.product.trimmed().isEmpty() || excludedCompactKeys.contains(compactKey(line.product))) return;
    upsertLatest(map, fromPurchaseLine(line, lineTime));
  });
}

template <class Named>
Suggestions contactSuggestions(const QList<Named>& records, const QString& source) {
  Suggestions list;
  for (const Named& r : records) {
    if (r.deleted || r.name.trimmed().isEmpty()) continue;
    list.append({.value = r.name.trimmed(),
                 .phone = r.phone,
                 .lastUsedAt = latestDate(r.updatedAt, r.createdAt),
                 .source = source});
  }
  return sortRecent(std::move(list));
}

}  // namespace

Suggestions FormMemorySuggestionService::categorySuggestions(const QList<Item>& items, const QList<Purchase>& purchases,
                                                             const QList<Sale>& sales) {
  return rankedCategories(itemCategoryUses(items), purchaseCategoryUses(purchases), saleCategoryUses(sales));
}

SuggestionMap FormMemorySuggestionService::itemCategoryUses(const QList<Item>& items) {
  LatestByValue latest;
  const QString inventory = QStringLiteral("Inventory");
  for (const Item& item : items) {
    if (item.deleted) continue;
    latest.note(item.category, item.updatedAt, [&] {
      return FormMemorySuggestion{.value = item.category, .lastUsedAt = item.updatedAt, .source = inventory};
    });
  }
  return latest.map();
}

SuggestionMap FormMemorySuggestionService::purchaseCategoryUses(const QList<Purchase>& purchases) {
  return lineCategoryUses(purchases, QStringLiteral("Purchase"));
}

SuggestionMap FormMemorySuggestionService::saleCategoryUses(const QList<Sale>& sales) {
  return lineCategoryUses(sales, QStringLiteral("Sale"));
}

void FormMemorySuggestionService::addSaleCategoryUses(SuggestionMap& uses, const Sale& sale) {
  auto use = [&uses](const SaleLine& line, const DateTime& lineTime) {
    upsertLatest(uses, {.value = line.category, .lastUsedAt = lineTime, .source = QStringLiteral("Sale")});
  };
  forEachLiveLineOf(sale, use);
}

Suggestions FormMemorySuggestionService::rankedCategories(const SuggestionMap& itemUses,
                                                          const SuggestionMap& purchaseUses,
                                                          const SuggestionMap& saleUses) {
  SuggestionMap latest = itemUses;
  for (const SuggestionMap* part : {&purchaseUses, &saleUses})
    for (const FormMemorySuggestion& use : *part) upsertLatest(latest, use);
  return sortRecent(latest.values());
}

Suggestions FormMemorySuggestionService::expenseNameSuggestions(const QList<FactoryExpense>& expenses) {
  SuggestionMap map;
  forEachLiveLine(expenses, [&](const ExpenseLine& line, const DateTime& lineTime) {
    if (!line.name.trimmed().isEmpty()) upsertLatest(map, {.value = line.name.trimmed(), .lastUsedAt = lineTime});
  });
  return sortRecent(map.values());
}

Suggestions FormMemorySuggestionService::partySuggestions(const QList<Party>& parties) {
  return contactSuggestions(parties, QStringLiteral("Party"));
}

Suggestions FormMemorySuggestionService::customerSuggestions(const QList<Customer>& customers) {
  return contactSuggestions(customers, QStringLiteral("Customer"));
}

Suggestions FormMemorySuggestionService::purchaseProductSuggestions(const QList<Item>& items,
                                                                    const QList<Purchase>& purchases) {
  SuggestionMap map;
  addPurchaseProducts(map, purchases, {});
  for (const Item& item : items) {
    if (item.deleted || item.name.trimmed().isEmpty()) continue;
    auto entry = map.find(key(item.name));
    if (entry == map.end()) continue;
    const std::optional<QString> category = nonEmptyTrimmed(entry->category);
    entry->category = category ? category : nonEmptyTrimmed(item.category);
    if (item.price > 0) entry->rate = item.price;
  }
  return sortRecent(map.values());
}

QMap<QString, FormMemorySuggestion> FormMemorySuggestionService::latestSaleLineUses(const QList<Sale>& sales) {
  SuggestionMap map;
  forEachLiveLine(sales, [&](const SaleLine& line, const DateTime& lineTime) {
    if (line.nonInventory || line.itemName.trimmed().isEmpty()) return;
    upsertLatest(map, {.value = line.itemName.trimmed(),
                       .category = line.category,
                       .rate = positive(line.rate),
                       .lastUsedAt = lineTime,
                       .source = QStringLiteral("Sale")});
  });
  return map;
}

Suggestions FormMemorySuggestionService::saleItemSuggestionsForCustomer(const PriceLookup& priceLookup,
                                                                        const QString& customerKey,
                                                                        const QList<Item>& items,
                                                                        const QList<Sale>& sales) {
  return saleItemSuggestionsForCustomer(priceLookup, customerKey, items, latestSaleLineUses(sales));
}

Suggestions FormMemorySuggestionService::saleItemSuggestionsForCustomer(
    const PriceLookup& priceLookup, const QString& customerKey, const QList<Item>& items,
    QMap<QString, FormMemorySuggestion> map) {
  // The products as sold are only read: made over in place, the map would first be copied whole,
  // a shop's thousands of products, at every save.
  const SuggestionMap& sold = map;
  QHash<QString, FormMemorySuggestion> fromItems;
  fromItems.reserve(items.size());
  for (const Item& item : items) {
    if (item.deleted || item.name.trimmed().isEmpty()) continue;
    // Looked up once: the product as an earlier item of it made it over, as sold, or the item on
    // its own.
    const QString k = key(item.name);
    const FormMemorySuggestion* entry = nullptr;
    if (const auto earlier = fromItems.constFind(k); earlier != fromItems.cend()) entry = &*earlier;
    else if (const auto found = sold.constFind(k); found != sold.cend()) entry = &*found;
    std::optional<double> remembered = priceLookup ? priceLookup(customerKey, item.itemId) : std::nullopt;
    if (remembered && !(*remembered > 0)) remembered.reset();
    std::optional<QString> category = nonEmptyTrimmed(item.category);
    if (!category && entry) category = nonEmptyTrimmed(entry->category);
    std::optional<double> rate = remembered ? remembered : positive(item.price);
    if (!rate && entry) rate = entry->rate;
    FormMemorySuggestion merged{.value = entry ? entry->value : item.name.trimmed(),
                                .category = category,
                                .buyPrice = entry ? entry->buyPrice : std::nullopt,
                                .rate = rate,
                                .lastUsedAt = entry && entry->lastUsedAt > item.updatedAt ? entry->lastUsedAt : item.updatedAt,
                                .source = entry ? entry->source : QStringLiteral("Inventory")};
    fromItems.insert(k, std::move(merged));
  }
  Suggestions all;
  all.reserve(sold.size() + fromItems.size());
  for (auto it = sold.cbegin(); it != sold.cend(); ++it)
    if (!fromItems.contains(it.key())) all.append(*it);
  for (FormMemorySuggestion& merged : fromItems) all.append(std::move(merged));
  return sortRecent(std::move(all));
}

Suggestions FormMemorySuggestionService::manualItemSuggestions(const QList<Item>& items,
                                                               const QList<Purchase>& purchases,
                                                               const QList<Sale>& sales) {
  QSet<QString> inventoryKeys;
  for (const Item& item : items) {
    const QString k = compactKey(item.name);
    if (!item.deleted && !k.isEmpty()) inventoryKeys.insert(k);
  }
  SuggestionMap map;
  addPurchaseProducts(map, purchases, inventoryKeys);
  forEachLiveLine(sales, [&](const SaleLine& line, const DateTime& lineTime) {
    if (line.nonInventory || line.itemName.trimmed().isEmpty() || inventoryKeys.contains(compactKey(line.itemName)))
      return;
    const QString k = key(line.itemName);
    const std::optional<FormMemorySuggestion> entry =
        map.contains(k) ? std::optional<FormMemorySuggestion>(map.value(k)) : std::nullopt;
    std::optional<QString> category = nonEmptyTrimmed(line.category);
    if (!category && entry) category = nonEmptyTrimmed(entry->category);
    std::optional<double> rate = positive(line.rate);
    if (!rate && entry) rate = entry->rate;
    map.insert(k, {.value = entry ? entry->value : line.itemName.trimmed(),
                   .category = category,
                   .buyPrice = entry ? entry->buyPrice : std::nullopt,
                   .rate = rate,
                   .lastUsedAt = entry && entry->lastUsedAt > lineTime ? entry->lastUsedAt : lineTime,
                   .source = entry ? entry->source : QStringLiteral("Sale")});
  });
  return sortRecent(map.values());
}

Suggestions FormMemorySuggestionService::filterAndRank(const Suggestions& suggestions, const QString& typed) {
  return SuggestionRanking(suggestions).rank(typed, kMaxResults);
}
