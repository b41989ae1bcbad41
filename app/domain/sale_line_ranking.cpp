/*
 * Holds a sorted list of uses for each product key and a ready suggestion built from the front of
 * that list. A rebuild fills both from every sale, while a replacement edits only the keys one
 * sale touches; both finish in takeLatest. Uses store indexes into the list of sales rather than
 * copies, so each call needs a list in which earlier sales have kept their positions.
 */
#include "domain/sale_line_ranking.h"

#include <QSet>
#include <algorithm>

bool SaleLineRanking::Use::operator<(const Use& other) const {
  // The later time sorts first, which puts the winning use at the front; position and line then
  // break ties, so the order is total and a binary search can find one exact use.
  if (at != other.at) return at > other.at;
  if (position != other.position) return position < other.position;
  return line < other.line;
}

namespace {

QString keyOf(const QString& itemName) { return itemName.trimmed().toLower(); }

}  // namespace

template <class Visit>
void SaleLineRanking::forEachLine(const Sale& sale, qsizetype position, Visit visit) {
  if (sale.deleted) return;
  for (qsizetype i = 0; i < sale.lines.size(); ++i) {
    const SaleLine& line = sale.lines[i];
    if (line.deleted || line.nonInventory) continue;
    // A use counts from the later of the line's own time and the sale's update time, so storing a
    // sale with a newer update time moves its lines forward in the ranking.
    visit(line.itemName, Use{.at = line.dateTime.isAfter(sale.updatedAt) ? line.dateTime : sale.updatedAt,
                             .position = std::uint32_t(position),
                             .line = std::uint32_t(i)});
  }
}

template <class Visit>
void SaleLineRanking::forEachUse(const Sale& sale, qsizetype position, Visit visit) {
  forEachLine(sale, position, [&visit](const QString& itemName, const Use& use) {
    const QString key = keyOf(itemName);
    if (!key.isEmpty()) visit(key, use);
  });
}

void SaleLineRanking::rebuild(const QList<Sale>& sales) {
  uses_.clear();
  latest_.clear();
  // Half a million lines name a few thousand products, each written the same way again and
  // again: the lines are gathered by the name as written, and each name is trimmed and
  // lower-cased once.
  QHash<QString, std::vector<Use>> byName;
  for (qsizetype position = 0; position < sales.size(); ++position)
    forEachLine(sales[position], position,
                [&byName](const QString& itemName, const Use& use) { byName[itemName].push_back(use); });
  // Spellings that differ only in case or outer spaces meet here: "Pen" and " pen " are two
  // entries in byName but append to the one list under "pen". That is why sorting waits until
  // every spelling is in.
  for (auto it = byName.cbegin(); it != byName.cend(); ++it) {
    const QString key = keyOf(it.key());
    if (key.isEmpty()) continue;
    std::vector<Use>& uses = uses_[key];
    uses.insert(uses.end(), it->cbegin(), it->cend());
  }
  // Each list holds at least one use at this point, so takeLatest removes nothing from uses_ while
  // this loop walks it.
  for (auto it = uses_.begin(); it != uses_.end(); ++it) {
    std::sort(it->begin(), it->end());
    takeLatest(sales, it.key());
  }
}

void SaleLineRanking::replace(const QList<Sale>& sales, qsizetype position, const Sale* before) {
  QSet<QString> touched;
  if (before)
    forEachUse(*before, position, [&](const QString& key, const Use& use) {
      auto found = uses_.find(key);
      if (found == uses_.end()) return;
      // The old use is recomputed from the earlier sale, so it matches only if that copy still has
      // the times it was ranked with. The equality check keeps a neighbouring use from being
      // erased when there is no match.
      const auto at = std::lower_bound(found->begin(), found->end(), use);
      if (at != found->end() && *at == use) found->erase(at);
      touched.insert(key);
    });
  forEachUse(sales[position], position, [&](const QString& key, const Use& use) {
    std::vector<Use>& uses = uses_[key];
    uses.insert(std::lower_bound(uses.begin(), uses.end(), use), use);
    touched.insert(key);
  });
  // Refreshing waits until old uses are out and new ones in. After a rename from "pen" to "ink"
  // both keys are in the set, so the old name falls back to its next use or disappears.
  for (const QString& key : touched) takeLatest(sales, key);
}

void SaleLineRanking::takeLatest(const QList<Sale>& sales, const QString& key) {
  const auto found = uses_.constFind(key);
  if (found == uses_.constEnd() || found->empty()) {
    uses_.remove(key);
    latest_.remove(key);
    return;
  }
  const Use& use = found->front();
  const SaleLine& line = sales[use.position].lines[use.line];
  // A rate of zero or less is stored as no rate.
  latest_.insert(key, {.value = line.itemName.trimmed(),
                       .category = line.category,
                       .rate = line.rate > 0 ? std::optional<double>(line.rate) : std::nullopt,
                       .lastUsedAt = use.at,
                       .source = QStringLiteral("Sale")});
}
