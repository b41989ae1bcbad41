/*
 * Turns lists of price entries into length-prefixed pieces of stored CBOR and back, and moves them
 * between the items in memory and their rows in SQLite. Both writers build the value through
 * appendPiece, which only adds to value_, so its callers empty that buffer first. attach finds the
 * rows and hands their bytes to decode, which takes the pieces off one by one and adds their
 * entries to the item. The buffers are members overwritten by the next write, so what encode
 * returns has to be used before then.
 */
#include "store/item_price_history_table.h"

#include "base/text_pool.h"
#include "store/body_dictionaries.h"
#include "store/stored_body_codec.h"
#include "store/stored_field_reader.h"

#include <QtEndian>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Has to stay the width of the quint32 that appendPiece writes and decode reads; the rows already
// stored rely on it.
constexpr qsizetype kLengthBytes = 4;

// Lists of at most this many items are given their histories item by item; longer ones by one
// read of every stored history.
constexpr qsizetype kItemByItem = 32;

// As any other row that does not decode: named, and the database marked damaged, so that no
// load goes on without the history and nothing more is written beside it.
[[noreturn]] void throwUndecodableHistory(SqliteDatabase& database, const Item& item) {
  database.failDamaged(QStringLiteral("Local database error (read): the stored %1 of the item with key \"%2\" does not "
                                      "decode; the row is damaged and needs repair")
                           .arg(ItemPriceHistoryTable::kTable, item.itemId));
}

}  // namespace

QString ItemPriceHistoryTable::createStatement() {
  // INTEGER PRIMARY KEY makes "item" SQLite's own row id, so the look-ups by item and the ordered
  // read in attach need no further index.
  return QStringLiteral(
      "CREATE TABLE IF NOT EXISTS \"ItemPriceHistory\" (\"item\" INTEGER PRIMARY KEY, \"data\" BLOB NOT NULL)");
}

void ItemPriceHistoryTable::appendPiece(QList<ItemPriceEntry>::const_iterator from,
                                        QList<ItemPriceEntry>::const_iterator to) {
  plain_.truncate(0);
  {
    // The writer and the sink end with this scope, before plain_ is read below.
    QCborStreamWriter out(&plain_);
    CborStoredSink sink(out);
    sink.startList(std::size_t(to - from));
    for (auto entry = from; entry != to; ++entry) ItemPriceEntry::schema().writeStored(sink, *entry);
    sink.endList();
  }
  static const BodyDictionary* const dictionary = bodyDictionaryOf(QStringLiteral("Item"));
  const QByteArray& piece = deflater_.storedForm(plain_, scratch_, dictionary);
  char length[kLengthBytes];
  // A piece of 300 bytes gets the length 00 00 01 2C in front and takes 304 bytes of the value.
  qToBigEndian<quint32>(quint32(piece.size()), length);
  value_.append(length, kLengthBytes);
  value_.append(piece);
}

const QByteArray& ItemPriceHistoryTable::encode(const QList<ItemPriceEntry>& entries) {
  value_.truncate(0);
  appendPiece(entries.cbegin(), entries.cend());
  return value_;
}

void ItemPriceHistoryTable::decode(SqliteDatabase& database, QByteArrayView stored, Item& item, TextPool& texts) {
  while (!stored.isEmpty()) {
    if (stored.size() < kLengthBytes) throwUndecodableHistory(database, item);
    const qsizetype length = qFromBigEndian<quint32>(stored.data());
    // The check above keeps the right side from going negative. With 10 bytes left and a length of
    // 7, 7 > 6 and the row is refused.
    if (length > stored.size() - kLengthBytes) throwUndecodableHistory(database, item);
    const std::optional<QByteArrayView> plain = inflater_.cborOf(stored.sliced(kLengthBytes, length));
    if (!plain) throwUndecodableHistory(database, item);
    StoredFieldReader in(*plain, texts);
    StreamStoredSource source(in);
    // A piece is a list of maps: a map in place of the list is refused here, anything but a map in
    // place of an entry inside the loop.
    if (!in.atMap() && source.enterList()) {
      while (source.hasNext()) {
        if (!in.atMap()) throwUndecodableHistory(database, item);
        ItemPriceEntry::schema().readStored(item.priceHistory.emplace_back(), source);
      }
      source.leave();
    } else {
      throwUndecodableHistory(database, item);
    }
    // Reading errors are asked for once, after the list, so the item may already hold some of the
    // piece's entries when this throws.
    if (in.failed()) throwUndecodableHistory(database, item);
    stored = stored.sliced(kLengthBytes + length);
  }
}

void ItemPriceHistoryTable::attach(SqliteDatabase& database, QList<Item>& items) {
  if (items.size() <= kItemByItem) {
    StatementUse st(database.statement(QStringLiteral("SELECT \"data\" FROM \"ItemPriceHistory\" WHERE \"item\" = ?")));
    TextPool texts;
    for (Item& item : items) {
      if (item.id == kAutoIncrementId) continue;
      // decode appends, so the old list goes first; an item without a row ends with an empty
      // history.
      item.priceHistory.clear();
      st->bindInt(1, item.id);
      if (st->step()) {
        int size = 0;
        const char* bytes = st->columnBlob(0, &size);
        decode(database, QByteArrayView(bytes, size), item, texts);
      }
      // Readies the statement for the next bind. The blob's bytes last only until then, so decode
      // has to come before.
      st->reset();
    }
    return;
  }
  // The items by row id, to meet the rows of the one read in their order.
  std::vector<std::pair<std::int64_t, Item*>> byId;
  byId.reserve(std::size_t(items.size()));
  for (Item& item : items) {
    if (item.id == kAutoIncrementId) continue;
    item.priceHistory.clear();
    // Points into `items`, which must not change its size until the walk below is over.
    byId.emplace_back(item.id, &item);
  }
  std::sort(byId.begin(), byId.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  StatementUse st(database.statement(QStringLiteral("SELECT \"item\", \"data\" FROM \"ItemPriceHistory\" ORDER BY \"item\"")));
  TextPool texts;
  texts.expect(items.size());
  auto next = byId.cbegin();
  // Walks two ascending sequences side by side. With items 3, 7, 9 and rows 3, 5, 9, row 3 meets
  // its item, row 5 moves `next` to 7 and is skipped, and row 9 moves it to 9 and is decoded. Once
  // no item is left, no further row is read.
  while (next != byId.cend() && st->step()) {
    const std::int64_t id = st->columnInt(0);
    while (next != byId.cend() && next->first < id) ++next;
    if (next == byId.cend() || next->first != id) continue;  // another owner's item
    int size = 0;
    const char* bytes = st->columnBlob(1, &size);
    decode(database, QByteArrayView(bytes, size), *next->second, texts);
  }
}

void ItemPriceHistoryTable::replace(SqliteDatabase& database, const Item& item) {
  // An empty history is kept as no row at all, which attach reads back as an empty list.
  if (item.priceHistory.isEmpty()) {
    StatementUse st(database.statement(QStringLiteral("DELETE FROM \"ItemPriceHistory\" WHERE \"item\" = ?")));
    st->bindInt(1, item.id);
    st->step();
    return;
  }
  StatementUse st(database.statement(
      QStringLiteral("INSERT OR REPLACE INTO \"ItemPriceHistory\" (\"item\", \"data\") VALUES (?, ?)")));
  st->bindInt(1, item.id);
  st->bindBlob(2, encode(item.priceHistory));
  st->step();
}

void ItemPriceHistoryTable::appendLatest(SqliteDatabase& database, const Item& item) {
  // Taking cend() - 1 below needs at least one entry.
  if (item.priceHistory.isEmpty()) return;
  value_.truncate(0);
  // The entry becomes a piece of its own, so the stored ones need not be read or inflated. A
  // stored value of 304 bytes joined by a framed piece of 44 makes 348, which decode reads as two
  // pieces.
  appendPiece(item.priceHistory.cend() - 1, item.priceHistory.cend());
  // (|| joins the two as text; the cast keeps the value a blob.)
  StatementUse st(database.statement(QStringLiteral(
      "INSERT INTO \"ItemPriceHistory\" (\"item\", \"data\") VALUES (?1, ?2) ON CONFLICT (\"item\") DO UPDATE SET "
      "\"data\" = CAST(\"data\" || excluded.\"data\" AS BLOB)")));
  st->bindInt(1, item.id);
  st->bindBlob(2, value_);
  st->step();
}

void ItemPriceHistoryTable::removeOrphans(SqliteDatabase& database) {
  // Goes by what "Item" holds at this moment, so items have to be deleted before this runs. The
  // table declares no foreign key that would take their histories along.
  database.exec(QStringLiteral(
      "DELETE FROM \"ItemPriceHistory\" WHERE \"item\" NOT IN (SELECT \"id\" FROM \"Item\")"));
}

void ItemPriceHistoryTable::clear(SqliteDatabase& database) {
  database.exec(QStringLiteral("DELETE FROM \"ItemPriceHistory\""));
}
