/*
 * Keeps the times of the counted sale lines under each trimmed, lower-cased item name, and ranks
 * items by the latest of them. rebuild fills times_ and latest_ from all sales; replace then
 * exchanges one sale's lines without reading the others. Both leave each list in times_ sorted, so
 * its last element is the value latest_ holds. The whole list is kept because removing the latest
 * time must bring back the one before it.
 */
#include "domain/last_sale_by_name.h"

#include "base/lowered_text.h"

#include <QSet>
#include <algorithm>
#include <optional>
#include <vector>

namespace {

QString soldNameKey(const QString& itemName) { return itemName.trimmed().toLower(); }

// Calls `visit(itemName, dateTime)` for each line of `sale` that counts, with its name as written.
template <class Visit>
void forEachSoldLine(const Sale& sale, Visit visit) {
  if (sale.deleted) return;
  for (const SaleLine& line : sale.lines)
    if (!line.deleted) visit(line.itemName, line.dateTime);
}

}  // namespace

void LastSaleByName::rebuild(const QList<Sale>& sales) {
  times_.clear();
  latest_.clear();
  // A shop's lines repeat a few thousand names written the same way again and again: the times
  // are gathered by the name as written, and each name is trimmed and lower-cased once.
  QHash<QString, std::vector<DateTime>> byWritten;
  for (const Sale& sale : sales)
    forEachSoldLine(sale, [&byWritten](const QString& itemName, DateTime at) { byWritten[itemName].push_back(at); });
  for (auto written = byWritten.cbegin(); written != byWritten.cend(); ++written) {
    const QString key = soldNameKey(written.key());
    if (key.isEmpty()) continue;
    // Spellings such as "Rice" and " rice" meet in one list here, so sorting waits until all of
    // them have been added.
    std::vector<DateTime>& times = times_[key];
    times.insert(times.end(), written->cbegin(), written->cend());
  }
  for (auto it = times_.begin(); it != times_.end(); ++it) {
    std::sort(it->begin(), it->end());
    latest_.insert(it.key(), it->back());
  }
}

// `before` is the sale as it was last counted, or null for a new one; times that differ from those
// counted are not found and stay behind. A sale now marked deleted adds nothing, so only the
// removal takes effect.
void LastSaleByName::replace(const QList<Sale>& sales, qsizetype position, const Sale* before) {
  QSet<QString> touched;
  if (before)
    forEachSoldLine(*before, [&](const QString& itemName, DateTime at) {
      const QString key = soldNameKey(itemName);
      auto found = times_.find(key);
      if (found == times_.end()) return;
      // Takes out a single occurrence, since another line may have the same time: removing 3 from
      // 1, 3, 3, 5 leaves 1, 3, 5.
      const auto equal = std::lower_bound(found->begin(), found->end(), at);
      if (equal != found->end() && *equal == at) found->erase(equal);
      touched.insert(key);
    });
  forEachSoldLine(sales[position], [&](const QString& itemName, DateTime at) {
    const QString key = soldNameKey(itemName);
    if (key.isEmpty()) return;
    std::vector<DateTime>& times = times_[key];
    times.insert(std::upper_bound(times.begin(), times.end(), at), at);
    touched.insert(key);
  });
  // Done after both passes, as a list emptied by the removal may have been filled again by the new
  // lines.
  for (const QString& key : touched) takeLatest(key);
}

void LastSaleByName::takeLatest(const QString& key) {
  const auto found = times_.constFind(key);
  // A name with no times left goes from both maps, which also keeps back() from being called on an
  // empty list.
  if (found == times_.constEnd() || found->empty()) {
    times_.remove(key);
    latest_.remove(key);
    return;
  }
  latest_.insert(key, found->back());
}

// The result holds positions in `items`, not in the shorter list of live ones. Items of equal name
// share one sold time.
QList<qsizetype> itemsBySoldRecency(const QList<Item>& items, const QHash<QString, DateTime>& lastSold) {
  struct Ranked {
    qsizetype place;
    std::optional<DateTime> sold;
    QString lowerName;
  };
  std::vector<Ranked> ranked;
  ranked.reserve(std::size_t(items.size()));
  for (qsizetype place = 0; place < items.size(); ++place) {
    const Item& item = items[place];
    if (item.deleted) continue;
    // Without Unicode tables when the name is plain ASCII: a shop has thousands of items.
    QString lowerName = loweredText(item.name);
    // The look-up needs the trimmed name to match the keys of `lastSold`; the sort below compares
    // the lower-cased name with its blanks.
    const auto sold = lastSold.constFind(lowerName.trimmed());
    ranked.push_back({place, sold == lastSold.cend() ? std::nullopt : std::optional<DateTime>(*sold),
                      std::move(lowerName)});
  }
  std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
    // Sold items come before those never sold, then later sales before earlier ones, then names in
    // order. Full ties keep their order in `items` through the stable sort.
    if (a.sold.has_value() != b.sold.has_value()) return a.sold.has_value();
    if (a.sold && *a.sold != *b.sold) return *b.sold < *a.sold;
    return a.lowerName < b.lowerName;
  });
  QList<qsizetype> places;
  places.reserve(qsizetype(ranked.size()));
  for (const Ranked& entry : ranked) places.append(entry.place);
  return places;
}
