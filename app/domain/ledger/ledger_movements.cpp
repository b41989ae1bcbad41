#include "domain/ledger/ledger_service.h"

#include "domain/ledger/product_key_classes.h"
#include "domain/ledger/timed_order.h"
#include "domain/ledger/trimmed_name_slots.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

QString ledgerProductKey(const QString& name) { return name.trimmed().toLower(); }

QSet<QString> batchTrackedProducts(const QList<StockBatch>& batches) {
  // Batches repeat a few names: each distinct name is lower-cased once.
  TrimmedNameSlots names;
  QSet<QString> keys;
  for (const StockBatch& batch : batches) {
    if (batch.deleted) continue;
    const int known = names.size();
    const int slot = names.slotOf(batch.productName);
    if (slot == known && !names.name(slot).isEmpty()) keys.insert(names.name(slot).toLower());
  }
  return keys;
}

namespace {

// The movement sources in assembly order, one run per source list, and the item names they
// share, trimmed once per distinct name. A movement is gathered once, while its record is at hand,
// and takes from it only what the order and the balances need; a sale is not read again when the
// ledger is made (the sales of a large shop are far more than the caches hold), only when one of
// its movements is shown.
class LedgerSources {
public:
  // Item names are nearly all the items' own names.
  explicit LedgerSources(const LedgerRecords& records) : records_(records), items_(records.items.size()) {
    const std::size_t count = countSources();
    sources_.reserve(count);
  }

  // One walk over the batches. It marks the names of the live batches with a non-blank name:
  // batches mostly hold their item's own name, so they are looked up in the table of item names,
  // where the movements find them again. And it gathers the manual and adjustment batches with
  // their times, to be ordered without reading the batches again.
  void walkBatches() {
    for (qsizetype b = 0; b < records_.stockBatches.size(); ++b) {
      const StockBatch& batch = records_.stockBatches[b];
      if (batch.deleted) continue;
      const int slot = items_.slotOf(batch.productName);
      if (!items_.name(slot).isEmpty()) {
        if (std::size_t(slot) >= batchNames_.size()) batchNames_.resize(std::size_t(slot) + 1, false);
        batchNames_[std::size_t(slot)] = true;
      }
      if (batch.totalQuantity > 0 &&
          (batch.sourceType == StockSourceType::manualAdd || batch.sourceType == StockSourceType::adjustment))
        manualBatches_.push_back({.micros = batch.createdAt.microsecondsSinceEpoch(),
                                  .quantity = batch.totalQuantity,
                                  .itemSlot = slot,
                                  .record = int(b),
                                  .kind = SourceKind::stockBatch,
                                  .affectsInventory = true,
                                  // for now: whether it may be its product's direct entry
                                  .directEntry = batch.sourceType == StockSourceType::manualAdd,
                                  .utc = batch.createdAt.isUtc()});
    }
  }

  void addPurchaseLines() {
    addReceiptLines(records_.purchases, &PurchaseLine::product, [](const PurchaseLine& line) -> MovementSource {
      return {.quantity = line.quantity,
              .kind = SourceKind::purchaseLine,
              .type = MovementType::inwards,
              .affectsInventory = line.syncedToInventory};
    });
  }

  void addSaleLines() {
    addReceiptLines(records_.sales, &SaleLine::itemName, [](const SaleLine& line) -> MovementSource {
      return {.quantity = line.quantity,
              .kind = SourceKind::saleLine,
              .type = MovementType::outwards,
              .affectsInventory = true};
    });
  }

  // The first manually added batch of a product is its direct entry; every later one, and every
  // adjustment batch, is a stock adjustment.
  void addManualBatches() {
    // Equal times in the batches' order.
    std::sort(manualBatches_.begin(), manualBatches_.end(), [](const MovementSource& a, const MovementSource& b) {
      return a.micros < b.micros || (a.micros == b.micros && a.record < b.record);
    });
    std::vector<bool> entered;  // by product key class
    for (MovementSource& batch : manualBatches_) {
      if (batch.directEntry) {
        const std::size_t key = std::size_t(keys_.classOf(batch.itemSlot));
        if (key >= entered.size()) entered.resize(key + 1, false);
        batch.directEntry = !entered[key];
        entered[key] = true;
      }
      push(batch);
    }
    endRun();
  }

  // Items entered by hand before stock batches existed: their quantity is their only record.
  void addLegacyItems() {
    for (qsizetype i = 0; i < records_.items.size(); ++i) {
      const Item& item = records_.items[i];
      if (item.deleted || !(item.quantity > 0) || !item.sourcePurchaseId.isEmpty()) continue;
      if (batchTracked(item.name)) continue;
      add({.quantity = item.quantity,
           .itemSlot = items_.slotOf(item.name),
           .record = int(i),
           .kind = SourceKind::legacyItem,
           .affectsInventory = true,
           .directEntry = true},
          item.createdAt);
    }
    endRun();
  }

  // A decrease is always a movement; an increase only for a product without batches, whose
  // batches would otherwise record it already.
  void addItemEdits() {
    for (qsizetype e = 0; e < records_.itemEditHistory.size(); ++e) {
      const ItemEditHistory& edit = records_.itemEditHistory[e];
      const double change = edit.newQuantity - edit.previousQuantity;
      if (change == 0 || std::isnan(change)) continue;
      if (change > 0 && batchTracked(edit.itemName)) continue;
      add({.quantity = std::fabs(change),
           .itemSlot = items_.slotOf(edit.itemName),
           .record = int(e),
           .kind = SourceKind::itemEdit,
           .type = change > 0 ? MovementType::inwards : MovementType::outwards,
           .affectsInventory = true},
          edit.editedAt);
    }
    endRun();
  }

  void addLinkedExpenses() {
    for (qsizetype f = 0; f < records_.factoryExpenses.size(); ++f) {
      const FactoryExpense& sheet = records_.factoryExpenses[f];
      if (sheet.deleted) continue;
      for (qsizetype l = 0; l < sheet.lines.size(); ++l) {
        const ExpenseLine& line = sheet.lines[l];
        if (!line.isSaved || line.deleted || line.linkedPurchaseId.isEmpty()) continue;
        add({.quantity = 0,
             .itemSlot = items_.slotOf(line.linkedPurchaseProduct),
             .record = int(f),
             .line = int(l),
             .kind = SourceKind::expenseLine,
             .type = MovementType::inwards,
             .affectsInventory = false},
            line.dateTime);
      }
    }
    endRun();
  }

  const std::vector<MovementSource>& sources() const { return sources_; }
  int itemCount() const { return items_.size(); }

  // The tables of a ledger of these sources with their running balances `totals`.
  std::shared_ptr<const LedgerTables> tables(std::vector<double> totals) && {
    return std::make_shared<const LedgerTables>(LedgerTables{
        .records = records_, .sources = std::move(sources_), .totals = std::move(totals), .items = items_.names()});
  }

  // The runs the sources were gathered in, one per source list.
  const std::vector<PlaceRun>& runs() const { return runs_; }

private:
  // Whether batches track the product of `name`: at once when a batch has this very name,
  // otherwise when a batch name has the same product key; the batch names are classed by key
  // when first needed.
  bool batchTracked(const QString& name) {
    const int slot = items_.slotOf(name);
    if (std::size_t(slot) < batchNames_.size() && batchNames_[std::size_t(slot)]) return true;
    if (!trackedKeys_) {
      trackedKeys_.emplace();
      for (std::size_t s = 0; s < batchNames_.size(); ++s) {
        if (!batchNames_[s]) continue;
        const std::size_t key = std::size_t(keys_.classOf(int(s)));
        if (key >= trackedKeys_->size()) trackedKeys_->resize(key + 1, false);
        (*trackedKeys_)[key] = true;
      }
    }
    const std::size_t key = std::size_t(keys_.classOf(slot));
    return key < trackedKeys_->size() && (*trackedKeys_)[key];
  }

  // Every saved, live line with a quantity of every live purchase or sale; `sourceOf` tells what
  // comes from the line, `name` is its item name.
  //
  // Nearly every line is a cache miss, and misses overlap only while the loop that meets them is
  // short: a name lookup between two lines would keep the next line's miss waiting. So a step of
  // receipts is gathered first with little else in the loop, then its item names are looked up
  // while those lines are still in the cache.
  template <class Record, class Line, class SourceOf>
  void addReceiptLines(const QList<Record>& records, QString Line::*name, SourceOf sourceOf) {
    for (qsizetype first = 0; first < records.size(); first += kReceiptsPerStep) {
      const qsizetype end = std::min(records.size(), first + kReceiptsPerStep);
      const std::size_t gathered = sources_.size();
      for (qsizetype r = first; r < end; ++r) {
        prefetchReceipt(records, r + kReceiptsAhead);
        prefetchLines(records, r + kReceiptsAhead / 2);
        const Record& record = records[r];
        if (record.deleted) continue;
        for (qsizetype l = 0; l < record.lines.size(); ++l) {
          const Line& line = record.lines[l];
          if (!line.isSaved || line.deleted || !(line.quantity > 0)) continue;
          // Names read from a file each have their characters somewhere else: asked for now,
          // they are at hand when the name is looked up.
          __builtin_prefetch((line.*name).constData());
          MovementSource source = sourceOf(line);
          source.record = int(r);
          source.line = int(l);
          add(source, line.dateTime);
        }
      }
      for (std::size_t s = gathered; s < sources_.size(); ++s) {
        MovementSource& source = sources_[s];
        source.itemSlot = items_.slotOf(records[source.record].lines[source.line].*name);
      }
    }
    endRun();
  }

  // Small enough that a step's lines stay in the core's own cache until their names are read.
  static constexpr qsizetype kReceiptsPerStep = 32;

  // Each receipt and line lies somewhere else in memory and is read once, so nearly every one is
  // a cache miss. The receipts a few ahead are asked for early, the receipt first and its lines
  // once the receipt has arrived, so that their memory is on its way while this one is handled.
  static constexpr qsizetype kReceiptsAhead = 8;

  template <class Record>
  static void prefetchReceipt(const QList<Record>& records, qsizetype r) {
    if (r >= records.size()) return;
    const Record& record = records[r];
    __builtin_prefetch(&record.deleted);
    __builtin_prefetch(&record.lines);
  }

  template <class Record>
  static void prefetchLines(const QList<Record>& records, qsizetype r) {
    if (r >= records.size()) return;
    for (const auto& line : records[r].lines) prefetchMovementFields(line);
  }

  // Every cache line holding a field a movement is made from: those between the first and the
  // last such field, which the records keep together.
  static void prefetchMovementFields(const SaleLine& line) { prefetchSpan(&line.itemName, &line.deleted + 1); }
  static void prefetchMovementFields(const PurchaseLine& line) { prefetchSpan(&line.product, &line.dateTime + 1); }
  static void prefetchSpan(const void* first, const void* end) {
    constexpr std::uintptr_t cacheLine = 64;
    const std::uintptr_t last = (reinterpret_cast<std::uintptr_t>(end) - 1) & ~(cacheLine - 1);
    for (std::uintptr_t at = reinterpret_cast<std::uintptr_t>(first) & ~(cacheLine - 1); at <= last; at += cacheLine)
      __builtin_prefetch(reinterpret_cast<const void*>(at));
  }

  // `source` at the time `at`.
  void add(MovementSource source, const DateTime& at) {
    source.micros = at.microsecondsSinceEpoch();
    source.utc = at.isUtc();
    push(source);
  }
  // `source`, its time set.
  void push(const MovementSource& source) {
    if (source.micros < lastTime_) runInOrder_ = false;
    lastTime_ = source.micros;
    sources_.push_back(source);
  }
  void endRun() {
    runs_.push_back({.end = sources_.size(), .inOrder = runInOrder_});
    runInOrder_ = true;
    lastTime_ = std::numeric_limits<std::int64_t>::min();
  }

  std::size_t countSources() const {
    qsizetype count = records_.stockBatches.size() + records_.items.size() + records_.itemEditHistory.size();
    for (const Purchase& p : records_.purchases) count += p.lines.size();
    for (const Sale& s : records_.sales) count += s.lines.size();
    for (const FactoryExpense& e : records_.factoryExpenses) count += e.lines.size();
    return std::size_t(count);
  }

  // Shares the caller's lists and is never written: writing would copy them.
  const LedgerRecords records_;
  TrimmedNameSlots items_;  // a running balance per exact trimmed item name
  ProductKeyClasses keys_{items_};
  std::vector<bool> batchNames_;                  // by item slot: a live batch has this name
  std::optional<std::vector<bool>> trackedKeys_;  // by product key class: a live batch has this key
  std::vector<MovementSource> manualBatches_;     // in the batches' order until they are added
  std::vector<MovementSource> sources_;
  std::vector<PlaceRun> runs_;
  // Whether the run being gathered is in time order so far, and its latest time.
  bool runInOrder_ = true;
  std::int64_t lastTime_ = std::numeric_limits<std::int64_t>::min();
};

// The movements' order, newest first, and each one's running balance.
struct LedgerOrder {
  std::vector<double> totals{};  // by place; meaningful only for the sources that affect inventory
  QList<std::uint32_t> newestFirst{};
};

// Walks the movements oldest first, equal times in assembly order, with a balance per item, and
// writes each place where it goes newest first: from the back, a run of equal times turned
// round once it ends so that it stays in assembly order.
LedgerOrder orderAndBalance(const std::vector<MovementSource>& sources, const std::vector<PlaceRun>& runs,
                            int itemCount) {
  const std::size_t count = sources.size();
  std::vector<double> balances(std::size_t(itemCount), 0.0);
  LedgerOrder order{.totals = std::vector<double>(count, 0.0), .newestFirst = QList<std::uint32_t>(qsizetype(count))};
  std::uint32_t* const newestEnd = order.newestFirst.data() + count;
  std::uint32_t* next = newestEnd;  // one past the place written last
  std::uint32_t* equalTimesEnd = newestEnd;
  std::int64_t equalTime = 0;
  visitOldestFirst(
      runs, [&sources](std::size_t place) { return sources[place].micros; },
      [&](std::uint32_t place, std::int64_t time) {
        if (next == newestEnd || time != equalTime) {
          std::reverse(next, equalTimesEnd);
          equalTimesEnd = next;
          equalTime = time;
        }
        *--next = place;
        const MovementSource& source = sources[place];
        if (!source.affectsInventory) return;
        double& balance = balances[std::size_t(source.itemSlot)];
        balance += source.type == MovementType::inwards ? source.quantity : -source.quantity;
        order.totals[place] = balance;
      });
  std::reverse(next, equalTimesEnd);
  return order;
}

}  // namespace

InventoryLedger LedgerService::generateLedger(const LedgerRecords& records) const {
  LedgerSources assembly(records);
  assembly.walkBatches();
  assembly.addPurchaseLines();
  assembly.addSaleLines();
  assembly.addManualBatches();
  assembly.addLegacyItems();
  assembly.addItemEdits();
  assembly.addLinkedExpenses();
  LedgerOrder order = orderAndBalance(assembly.sources(), assembly.runs(), assembly.itemCount());
  return {std::move(assembly).tables(std::move(order.totals)), std::move(order.newestFirst)};
}
