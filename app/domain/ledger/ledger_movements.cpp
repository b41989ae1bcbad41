#include "domain/ledger/ledger_service.h"

#include "domain/ledger/timed_order.h"
#include "domain/ledger/trimmed_name_slots.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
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

// The movement sources in assembly order, each with its time, one run per source list, and the
// texts they share: names, parties and units trimmed once per distinct text. A movement is
// gathered once, while its record is at hand; a sale is not read again when the ledger is made
// (the sales of a large shop are far more than the caches hold).
class LedgerSources {
public:
  explicit LedgerSources(const LedgerRecords& records) : records_(records) {
    const std::size_t count = countSources();
    sources_.reserve(count);
    timed_.reserve(count);
  }

  void addPurchaseLines() {
    addReceiptLines(records_.purchases, &Purchase::partyName, [this](const PurchaseLine& line) -> MovementSource {
      return {.kind = SourceKind::purchaseLine,
              .type = MovementType::inwards,
              .affectsInventory = line.syncedToInventory,
              .itemSlot = items_.slotOf(line.product),
              .unitSlot = units_.slotOf(line.category),
              .quantity = line.quantity,
              .amount = line.price * line.quantity,
              .date = line.dateTime};
    });
  }

  void addSaleLines() {
    addReceiptLines(records_.sales, &Sale::customerName, [this](const SaleLine& line) -> MovementSource {
      return {.kind = SourceKind::saleLine,
              .type = MovementType::outwards,
              .affectsInventory = true,
              .itemSlot = items_.slotOf(line.itemName),
              .quantity = line.quantity,
              .amount = line.rate * line.quantity,
              .date = line.dateTime};
    });
  }

  // The first manually added batch of a product is its direct entry; every later one, and every
  // adjustment batch, is a stock adjustment.
  void addManualBatches() {
    std::vector<int> manual;
    for (qsizetype b = 0; b < records_.stockBatches.size(); ++b) {
      const StockBatch& batch = records_.stockBatches[b];
      if (!batch.deleted && batch.totalQuantity > 0 &&
          (batch.sourceType == StockSourceType::manualAdd || batch.sourceType == StockSourceType::adjustment))
        manual.push_back(int(b));
    }
    std::stable_sort(manual.begin(), manual.end(), [this](int a, int b) {
      return records_.stockBatches[a].createdAt < records_.stockBatches[b].createdAt;
    });
    QSet<QString> entered;
    for (const int b : manual) {
      const StockBatch& batch = records_.stockBatches[b];
      bool direct = false;
      if (batch.sourceType == StockSourceType::manualAdd) {
        const QString key = ledgerProductKey(batch.productName);
        direct = !entered.contains(key);
        entered.insert(key);
      }
      addHandEntry(direct, batch.productName, batch.category, batch.totalQuantity, batch.costPrice, batch.createdAt);
    }
    endRun();
  }

  // Items entered by hand before stock batches existed: their quantity is their only record.
  void addLegacyItems(const QSet<QString>& tracked) {
    for (const Item& item : records_.items) {
      if (item.deleted || !(item.quantity > 0) || !item.sourcePurchaseId.isEmpty()) continue;
      if (tracked.contains(ledgerProductKey(item.name))) continue;
      addHandEntry(true, item.name, item.category, item.quantity, item.price, item.createdAt);
    }
    endRun();
  }

  // A decrease is always a movement; an increase only for a product without batches, whose
  // batches would otherwise record it already.
  void addItemEdits(const QSet<QString>& tracked) {
    for (qsizetype e = 0; e < records_.itemEditHistory.size(); ++e) {
      const ItemEditHistory& edit = records_.itemEditHistory[e];
      const double change = edit.newQuantity - edit.previousQuantity;
      if (change == 0 || std::isnan(change)) continue;
      if (change > 0 && tracked.contains(ledgerProductKey(edit.itemName))) continue;
      add({.kind = SourceKind::itemEdit,
           .type = change > 0 ? MovementType::inwards : MovementType::outwards,
           .affectsInventory = true,
           .itemSlot = items_.slotOf(edit.itemName),
           .record = int(e),
           .quantity = std::fabs(change),
           .amount = 0,
           .date = edit.editedAt});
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
        add({.kind = SourceKind::expenseLine,
             .type = MovementType::inwards,
             .affectsInventory = false,
             .itemSlot = items_.slotOf(line.linkedPurchaseProduct),
             .record = int(f),
             .line = int(l),
             .quantity = 0,
             .amount = line.amount(),
             .date = line.dateTime});
      }
    }
    endRun();
  }

  const std::vector<MovementSource>& sources() const { return sources_; }
  int itemCount() const { return items_.size(); }

  // The tables of a ledger of these sources with their running balances `totals`.
  std::shared_ptr<const LedgerTables> tables(std::vector<double> totals) && {
    return std::make_shared<const LedgerTables>(LedgerTables{.records = records_,
                                                             .sources = std::move(sources_),
                                                             .totals = std::move(totals),
                                                             .items = items_.names(),
                                                             .parties = parties_.names(),
                                                             .units = units_.names()});
  }

  // The sources' places, oldest first, equal times in assembly order.
  std::vector<TimedPlace> oldestFirst() && {
    sortOldestFirst(timed_, runEnds_);
    return std::move(timed_);
  }

private:
  // Every saved, live line with a quantity of every live purchase or sale; `sourceOf` tells what
  // comes from the line, the record's party is looked up once for all its lines.
  template <class Record, class SourceOf>
  void addReceiptLines(const QList<Record>& records, QString Record::*party, SourceOf sourceOf) {
    for (qsizetype r = 0; r < records.size(); ++r) {
      const Record& record = records[r];
      if (record.deleted) continue;
      std::optional<int> partySlot;
      for (qsizetype l = 0; l < record.lines.size(); ++l) {
        const auto& line = record.lines[l];
        if (!line.isSaved || line.deleted || !(line.quantity > 0)) continue;
        if (!partySlot) partySlot = parties_.slotOf(record.*party);
        MovementSource source = sourceOf(line);
        source.partySlot = *partySlot;
        source.record = int(r);
        source.line = int(l);
        add(source);
      }
    }
    endRun();
  }

  // Stock entered by hand: a manual or adjustment batch, or a legacy item.
  void addHandEntry(bool directEntry, const QString& name, const QString& category, double quantity, double unitPrice,
                    const DateTime& at) {
    add({.kind = SourceKind::handEntry,
         .type = MovementType::inwards,
         .affectsInventory = true,
         .directEntry = directEntry,
         .itemSlot = items_.slotOf(name),
         .unitSlot = units_.slotOf(category),
         .quantity = quantity,
         .amount = unitPrice * quantity,
         .date = at});
  }

  void add(const MovementSource& source) {
    timed_.push_back({.time = source.date.microsecondsSinceEpoch(), .place = std::uint32_t(sources_.size())});
    sources_.push_back(source);
  }
  void endRun() { runEnds_.push_back(timed_.size()); }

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
  TrimmedNameSlots parties_;
  TrimmedNameSlots units_;
  std::vector<MovementSource> sources_;
  std::vector<TimedPlace> timed_;
  std::vector<std::size_t> runEnds_;
};

// Walks the movements oldest first, equal times in assembly order, with a balance per item, and
// answers each source's balance just after it (by its place; meaningful only for the sources that
// affect inventory).
std::vector<double> runningTotals(const std::vector<MovementSource>& sources,
                                  const std::vector<TimedPlace>& oldestFirst, int itemCount) {
  std::vector<double> balances(std::size_t(itemCount), 0.0);
  std::vector<double> totals(sources.size(), 0.0);
  for (const TimedPlace& timed : oldestFirst) {
    const MovementSource& source = sources[timed.place];
    if (!source.affectsInventory) continue;
    double& balance = balances[std::size_t(source.itemSlot)];
    balance += source.type == MovementType::inwards ? source.quantity : -source.quantity;
    totals[timed.place] = balance;
  }
  return totals;
}

}  // namespace

InventoryLedger LedgerService::generateLedger(const LedgerRecords& records) const {
  const QSet<QString> tracked = batchTrackedProducts(records.stockBatches);
  LedgerSources assembly(records);
  assembly.addPurchaseLines();
  assembly.addSaleLines();
  assembly.addManualBatches();
  assembly.addLegacyItems(tracked);
  assembly.addItemEdits(tracked);
  assembly.addLinkedExpenses();
  const std::vector<TimedPlace> oldestFirst = std::move(assembly).oldestFirst();
  std::vector<double> totals = runningTotals(assembly.sources(), oldestFirst, assembly.itemCount());

  // Newest first, equal times still in assembly order: the oldest-first order read backwards
  // run by run of equal times.
  QList<std::uint32_t> newestFirst;
  newestFirst.reserve(qsizetype(oldestFirst.size()));
  std::size_t runEnd = oldestFirst.size();
  while (runEnd > 0) {
    std::size_t runStart = runEnd - 1;
    while (runStart > 0 && oldestFirst[runStart - 1].time == oldestFirst[runEnd - 1].time) --runStart;
    for (std::size_t k = runStart; k < runEnd; ++k) newestFirst.append(oldestFirst[k].place);
    runEnd = runStart;
  }
  return {std::move(assembly).tables(std::move(totals)), std::move(newestFirst)};
}
