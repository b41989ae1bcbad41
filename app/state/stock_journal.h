#pragma once

// The stock journal as the business state holds it: of each entry only what the state's own
// checks read (which entries are reversed, the stock-outs of sales, the batches taken by hand).
// The journal gains an entry for every batch a sale line takes and is never shortened, so a large
// shop holds hundreds of thousands of them; as whole records they took more memory than every
// other list together. Whole entries are read from the store where one is needed (to reverse it).
//
// The held entries follow the store's: a write appends what it journalled and takes it back when
// its commit fails. An id may be held twice, when a write stores an entry again under its own id
// (a reversal that two devices made alike); every reader counts an id once.
//
// Only reversals name an entry they take back, a few among hundreds of thousands, so the id they
// name is held beside the entries rather than as an empty id in every one of them. The source and
// the batch an entry names are each named by many entries (a sale's every line, a batch's every
// sale): they are held once, and an entry holds their numbers (sourceId and relatedBatchId read
// them back).

#include "base/compact_id.h"
#include "records/stock_movement.h"
#include "state/id_numbers.h"

#include <QList>
#include <QStringList>
#include <algorithm>
#include <cstdint>

class WriteContext;

class StockJournal {
public:
  struct Entry {
    CompactId movementId;
    double quantity = 0;
    // The numbers of the sale, the purchase or the item whose change the entry follows, and of
    // the batch it names.
    std::uint32_t source = 0;
    std::uint32_t relatedBatch = 0;
    StockMovementType type = StockMovementType::stockIn;
    StockMovementSourceType sourceType = StockMovementSourceType::purchase;
  };
  // The fields of a movement that the journal keeps (append) and that its row's columns alone
  // hold: a load reads these and leaves the movement's other columns in the file.
  static const QStringList& columnsRead();
  // An entry that names another it takes back (a reversal does).
  struct Reversal {
    // The position of the naming entry.
    qsizetype entry = 0;
    CompactId reversesMovementId;
  };

  // Room for `count` more entries, for a load that knows how many it reads.
  void reserve(qsizetype count) { entries_.reserve(entries_.size() + count); }
  // Appends an entry as the store holds it.
  void append(const StockMovement& movement);
  // Appends the entries a write journalled; they are dropped again when its commit fails.
  void record(const WriteContext& write, const QList<StockMovement>& movements);
  // Drops the entries from position `size` on.
  void truncate(qsizetype size);

  qsizetype size() const { return entries_.size(); }
  bool isEmpty() const { return entries_.isEmpty(); }
  const Entry& at(qsizetype i) const { return entries_.at(i); }
  QList<Entry>::const_iterator begin() const { return entries_.cbegin(); }
  QList<Entry>::const_iterator end() const { return entries_.cend(); }
  // The entries that name one they take back, in journal order.
  const QList<Reversal>& reversals() const { return reversals_; }
  // The sale, the purchase or the item whose change an entry follows.
  const CompactId& sourceId(const Entry& entry) const { return ids_.id(entry.source); }
  const CompactId& relatedBatchId(const Entry& entry) const { return ids_.id(entry.relatedBatch); }

private:
  IdNumbers ids_;
  QList<Entry> entries_;
  QList<Reversal> reversals_;
};
