#include "domain/ledger/ledger_service.h"

#include "domain/ledger/timed_order.h"
#include "domain/ledger/trimmed_name_slots.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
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

const QString kDirectEntry = QStringLiteral("Direct Entry");
const QString kStockAdjustment = QStringLiteral("Stock Adjustment");
const QString kNoReference = QStringLiteral("-");

// Manual and adjustment batches and legacy items are all stock entered by hand.
enum class SourceKind : std::uint8_t { purchaseLine, saleLine, handEntry, itemEdit, expenseLine };

// A movement to be made: where its record is, with what the movement needs of the record read
// while the record was at hand. The movements are made once, in their final order, after the
// order and the balances are known; a sale is not read a second time then (the sales of a large
// shop are far more than the caches hold).
struct MovementSource {
  SourceKind kind = SourceKind::purchaseLine;
  MovementType type = MovementType::inwards;
  bool affectsInventory = false;
  bool directEntry = false;  // a legacy item or the first manual batch of its product
  int itemSlot = 0;
  int partySlot = 0;  // purchases and sales
  int unitSlot = 0;   // purchase lines, batches and legacy items
  int receipt = 0;    // purchases and sales: the index of the receipt number's text
  int record = 0;     // the record's index in its list
  int line = 0;       // the line's index in its record; 0 for records without lines
  double quantity = 0;
  double amount = 0;
  DateTime date{};
};

// The movement sources in assembly order, each with its time, one run per source list, and the
// texts they share: names, parties and units trimmed once per distinct text, receipt numbers
// written once per purchase or sale.
class LedgerSources {
public:
  explicit LedgerSources(const LedgerRecords& records) : records_(records) {
    const std::size_t count = countSources();
    sources_.reserve(count);
    timed_.reserve(count);
    receipts_.reserve(std::size_t(records.purchases.size() + records.sales.size()));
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

  // The sources' places, oldest first, equal times in assembly order.
  std::vector<TimedPlace> oldestFirst() && {
    sortOldestFirst(timed_, runEnds_);
    return std::move(timed_);
  }

  // The movement of `source`, with `total` as its running balance.
  InventoryMovement movement(const MovementSource& source, std::optional<double> total) const {
    const QString& item = items_.name(source.itemSlot);
    switch (source.kind) {
      case SourceKind::purchaseLine: {
        const PurchaseLine& line = records_.purchases[source.record].lines[source.line];
        return {.item = item,
                .party = parties_.name(source.partySlot),
                .quantity = source.quantity,
                .amount = source.amount,
                .unit = units_.name(source.unitSlot),
                .salePrice = line.salePrice,
                .date = source.date,
                .type = MovementType::inwards,
                .referenceNo = receipts_[std::size_t(source.receipt)],
                .ref = QStringLiteral("purchase"),
                .total = total,
                .purchaseLineId = line.lineId,
                .affectsInventory = source.affectsInventory};
      }
      case SourceKind::saleLine:
        return {.item = item,
                .party = parties_.name(source.partySlot),
                .quantity = source.quantity,
                .amount = source.amount,
                .date = source.date,
                .type = MovementType::outwards,
                .referenceNo = receipts_[std::size_t(source.receipt)],
                .ref = QStringLiteral("sale"),
                .total = total,
                .affectsInventory = true};
      case SourceKind::handEntry:
        return {.item = item,
                .party = source.directEntry ? kDirectEntry : kStockAdjustment,
                .quantity = source.quantity,
                .amount = source.amount,
                .unit = units_.name(source.unitSlot),
                .date = source.date,
                .type = MovementType::inwards,
                .referenceNo = kNoReference,
                .ref = source.directEntry ? QStringLiteral("direct") : QStringLiteral("adjustment"),
                .total = total,
                .affectsInventory = true};
      case SourceKind::itemEdit:
        return {.item = item,
                .party = kStockAdjustment,
                .quantity = source.quantity,
                .amount = source.amount,
                .date = source.date,
                .type = source.type,
                .referenceNo = kNoReference,
                .ref = QStringLiteral("adjustment"),
                .total = total,
                .affectsInventory = true};
      case SourceKind::expenseLine: {
        const FactoryExpense& sheet = records_.factoryExpenses[source.record];
        const ExpenseLine& line = sheet.lines[source.line];
        return {.item = item,
                .party = QStringLiteral("Expense: ") + line.name.trimmed(),
                .quantity = source.quantity,
                .amount = source.amount,
                .date = source.date,
                .type = MovementType::inwards,
                .referenceNo = sheet.factoryExpenseId,
                .ref = QStringLiteral("expense"),
                .total = total,
                .purchaseLineId = line.linkedPurchaseLineId,
                .affectsInventory = false};
      }
    }
    return {};
  }

private:
  // What a purchase or sale gives each of its lines' movements.
  struct RecordTexts {
    int partySlot = 0;
    int receipt = 0;
  };

  // Every saved, live line with a quantity of every live purchase or sale; `sourceOf` tells what
  // comes from the line, the record's party and receipt texts are made once for all its lines.
  template <class Record, class SourceOf>
  void addReceiptLines(const QList<Record>& records, QString Record::*party, SourceOf sourceOf) {
    for (qsizetype r = 0; r < records.size(); ++r) {
      const Record& record = records[r];
      if (record.deleted) continue;
      std::optional<RecordTexts> texts;
      for (qsizetype l = 0; l < record.lines.size(); ++l) {
        const auto& line = record.lines[l];
        if (!line.isSaved || line.deleted || !(line.quantity > 0)) continue;
        if (!texts) texts = recordTexts(record.*party, record.receiptNo);
        MovementSource source = sourceOf(line);
        source.partySlot = texts->partySlot;
        source.receipt = texts->receipt;
        source.record = int(r);
        source.line = int(l);
        add(source);
      }
    }
    endRun();
  }

  RecordTexts recordTexts(const QString& party, std::int64_t receiptNo) {
    receipts_.push_back(QString::number(receiptNo));
    return {.partySlot = parties_.slotOf(party), .receipt = int(receipts_.size() - 1)};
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

  const LedgerRecords& records_;
  TrimmedNameSlots items_;  // a running balance per exact trimmed item name
  TrimmedNameSlots parties_;
  TrimmedNameSlots units_;
  std::vector<QString> receipts_;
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

QList<InventoryMovement> LedgerService::generateLedger(const LedgerRecords& records) const {
  const QSet<QString> tracked = batchTrackedProducts(records.stockBatches);
  LedgerSources assembly(records);
  assembly.addPurchaseLines();
  assembly.addSaleLines();
  assembly.addManualBatches();
  assembly.addLegacyItems(tracked);
  assembly.addItemEdits(tracked);
  assembly.addLinkedExpenses();
  const std::vector<MovementSource>& sources = assembly.sources();
  const std::vector<TimedPlace> oldestFirst = std::move(assembly).oldestFirst();
  const std::vector<double> totals = runningTotals(sources, oldestFirst, assembly.itemCount());

  // Newest first, equal times still in assembly order: the oldest-first order read backwards
  // run by run of equal times. Each movement is made once, in its place in the result.
  QList<InventoryMovement> newestFirst;
  newestFirst.reserve(qsizetype(oldestFirst.size()));
  std::size_t runEnd = oldestFirst.size();
  while (runEnd > 0) {
    std::size_t runStart = runEnd - 1;
    while (runStart > 0 && oldestFirst[runStart - 1].time == oldestFirst[runEnd - 1].time) --runStart;
    for (std::size_t k = runStart; k < runEnd; ++k) {
      const std::uint32_t place = oldestFirst[k].place;
      const MovementSource& source = sources[place];
      newestFirst.append(
          assembly.movement(source, source.affectsInventory ? std::optional<double>(totals[place]) : std::nullopt));
    }
    runEnd = runStart;
  }
  return newestFirst;
}
