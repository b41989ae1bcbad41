/*
 * Stores each price entry as a row of its own under owner, item and position, with the encoded
 * entry in a blob and the purchase ids in columns that rows can be found by. Reading rebuilds each
 * item's list from the blobs in position order. Writing replaces an item's rows, adds one after
 * the highest position, or removes those of a purchase. Positions may have gaps; only their order
 * counts.
 */
#include "store/item_price_entry_table.h"

#include "base/text_pool.h"
#include "store/stored_body_codec.h"
#include "store/stored_field_reader.h"

#include <QHash>

namespace {

// Lists of at most this many items are given their entries item by item; longer ones by one read
// of all the owner's entries.
constexpr qsizetype kItemByItem = 32;

// The text stops before the third value, the position, because its two users supply it
// differently: insert() binds it as ?6, putLatest() computes it in a subquery. Both keep ?1 to ?5
// alike, so bindEntry serves both.
const QString kInsert = QStringLiteral(
    "INSERT INTO \"ItemPriceEntry\" (\"ownerUid\", \"itemId\", \"position\", \"purchaseId\", \"purchaseLineId\", "
    "\"data\") VALUES (?1, ?2, ");

// Reads the stored entry the statement's column `column` holds and appends it to `item`'s list.
void appendEntry(const SqlStatement& st, int column, Item& item, TextPool& texts) {
  int size = 0;
  const char* bytes = st.columnBlob(column, &size);
  StoredFieldReader in(QByteArrayView(bytes, size), texts);
  // The entry joins the list before it is decoded, so after the throw below the list ends in an
  // unfinished entry and must not be used.
  ItemPriceEntry& entry = item.priceHistory.emplace_back();
  const bool isEntry = in.atMap();
  if (isEntry) decodeStoredFrom(ItemPriceEntry::schema(), entry, in);
  if (!isEntry || in.failed())
    throw StoreError(QStringLiteral("Local database error (read): a price entry of the item \"%1\" does not decode; "
                                    "the file was changed outside Merovane and needs repair")
                         .arg(item.itemId),
                     11);  // SQLite's code of a damaged file
}

void attachOneByOne(SqliteDatabase& database, const QString& owner, QList<Item>& items) {
  StatementUse st(database.statement(QStringLiteral(
      "SELECT \"data\" FROM \"ItemPriceEntry\" WHERE \"ownerUid\" = ? AND \"itemId\" = ? ORDER BY \"position\"")));
  TextPool texts;
  for (Item& item : items) {
    item.priceHistory.clear();
    st->bindText(1, owner);
    st->bindText(2, item.itemId);
    while (st->step()) appendEntry(*st, 0, item, texts);
    // The statement must be reset before the next item's values can be bound to it.
    st->reset();
  }
}

void attachInOneRead(SqliteDatabase& database, const QString& owner, QList<Item>& items) {
  QHash<QString, qsizetype> byId;
  byId.reserve(items.size());
  for (qsizetype i = 0; i < items.size(); ++i) {
    items[i].priceHistory.clear();
    // The map keeps one index per id, so the ids must be distinct: with a repeated id, only the
    // last such item would get the entries.
    byId.insert(items[i].itemId, i);
  }
  // In the primary key's order: each item's entries come together, in their order.
  StatementUse st(database.statement(QStringLiteral(
      "SELECT \"itemId\", \"data\" FROM \"ItemPriceEntry\" WHERE \"ownerUid\" = ? ORDER BY \"itemId\", \"position\"")));
  st->bindText(1, owner);
  TextPool texts;
  QByteArray currentId;
  Item* current = nullptr;
  while (st->step()) {
    const QByteArrayView id = st->columnUtf8(0);
    // Rows of one item are adjacent, so the map is asked once per item: rows of A, A, B cost two
    // lookups. The null test lets the first row start an item even when its id is empty.
    if (currentId.isNull() || id != currentId) {
      // A copy is needed because the column's bytes are valid only until the next step.
      currentId = id.toByteArray();
      const qsizetype at = byId.value(QString::fromUtf8(currentId), -1);
      current = at < 0 ? nullptr : &items[at];
    }
    if (current) appendEntry(*st, 1, *current, texts);  // (none: an item not asked for, a deleted one)
  }
}

// Fills parameters 3 to 5; the caller binds the owner, the item and, where the statement has it,
// the position.
void bindEntry(SqlStatement& st, const ItemPriceEntry& entry) {
  st.bindText(3, entry.purchaseId);
  st.bindText(4, entry.purchaseLineId);
  st.bindBlob(5, encodeStored(ItemPriceEntry::schema(), entry));
}

}  // namespace

QStringList ItemPriceEntryTable::createStatements() {
  // Without a rowid the table itself is kept in primary key order, which is the order the reads
  // ask for. The second index serves lookups by purchase line and is not unique, so one line may
  // have several entries.
  return {QStringLiteral("CREATE TABLE IF NOT EXISTS \"ItemPriceEntry\" (\"ownerUid\" TEXT NOT NULL, \"itemId\" TEXT "
                         "NOT NULL, \"position\" INTEGER NOT NULL, \"purchaseId\" TEXT NOT NULL, \"purchaseLineId\" "
                         "TEXT NOT NULL, \"data\" BLOB NOT NULL, PRIMARY KEY (\"ownerUid\", \"itemId\", \"position\")) "
                         "WITHOUT ROWID"),
          QStringLiteral("CREATE INDEX IF NOT EXISTS \"ItemPriceEntry_line\" ON \"ItemPriceEntry\" (\"ownerUid\", "
                         "\"itemId\", \"purchaseId\", \"purchaseLineId\")")};
}

void ItemPriceEntryTable::attach(SqliteDatabase& database, const QString& owner, QList<Item>& items) {
  // 32 items mean 32 small queries; 33 mean a single read, which also passes over entries of items
  // not in the list.
  if (items.size() <= kItemByItem) attachOneByOne(database, owner, items);
  else attachInOneRead(database, owner, items);
}

// The old rows must go first, since the new ones start again at position 0 and would collide with
// them on the primary key. An empty list leaves the item without rows.
void ItemPriceEntryTable::replace(SqliteDatabase& database, const Item& item) {
  StatementUse st(database.statement(
      QStringLiteral("DELETE FROM \"ItemPriceEntry\" WHERE \"ownerUid\" = ? AND \"itemId\" = ?")));
  st->bindText(1, item.ownerUid);
  st->bindText(2, item.itemId);
  st->step();
  insert(database, item.ownerUid, item.itemId, item.priceHistory);
}

void ItemPriceEntryTable::insert(SqliteDatabase& database, const QString& owner, const QString& itemId,
                                 const QList<ItemPriceEntry>& entries) {
  if (entries.isEmpty()) return;
  SqlStatement& insert = database.statement(kInsert + QStringLiteral("?6, ?3, ?4, ?5)"));
  for (qsizetype position = 0; position < entries.size(); ++position) {
    StatementUse st(insert);
    st->bindText(1, owner);
    st->bindText(2, itemId);
    bindEntry(*st, entries[position]);
    st->bindInt(6, position);
    st->step();
  }
}

void ItemPriceEntryTable::putLatest(SqliteDatabase& database, const Item& item, const ItemPriceEntry& entry) {
  {
    StatementUse st(database.statement(
        QStringLiteral("DELETE FROM \"ItemPriceEntry\" WHERE \"ownerUid\" = ? AND \"itemId\" = ? AND \"purchaseId\" = "
                       "? AND \"purchaseLineId\" = ?")));
    st->bindText(1, item.ownerUid);
    st->bindText(2, item.itemId);
    st->bindText(3, entry.purchaseId);
    st->bindText(4, entry.purchaseLineId);
    st->step();
  }
  // This runs after the delete, so the highest remaining position counts. With 0, 1 and 2 stored
  // and 1 deleted, the new entry gets 3; with none left, -1 + 1 gives 0.
  StatementUse st(database.statement(
      kInsert + QStringLiteral("(SELECT coalesce(max(\"position\"), -1) + 1 FROM \"ItemPriceEntry\" WHERE \"ownerUid\" "
                               "= ?1 AND \"itemId\" = ?2), ?3, ?4, ?5)")));
  st->bindText(1, item.ownerUid);
  st->bindText(2, item.itemId);
  bindEntry(*st, entry);
  st->step();
}

void ItemPriceEntryTable::remove(SqliteDatabase& database, const Item& item, const QString& purchaseId,
                                 const QString& purchaseLineId) {
  // An empty line id makes the bracketed condition true for every row of the purchase. The
  // remaining rows keep their positions.
  StatementUse st(database.statement(
      QStringLiteral("DELETE FROM \"ItemPriceEntry\" WHERE \"ownerUid\" = ?1 AND \"itemId\" = ?2 AND \"purchaseId\" = "
                     "?3 AND (?4 = '' OR \"purchaseLineId\" = ?4)")));
  st->bindText(1, item.ownerUid);
  st->bindText(2, item.itemId);
  st->bindText(3, purchaseId);
  st->bindText(4, purchaseLineId);
  st->step();
}

void ItemPriceEntryTable::moveOwner(SqliteDatabase& database, const QString& owner, const QString& toOwner) {
  // The owner is part of the primary key, so the update fails if `toOwner` already has a row with
  // the same item id and position.
  StatementUse st(
      database.statement(QStringLiteral("UPDATE \"ItemPriceEntry\" SET \"ownerUid\" = ? WHERE \"ownerUid\" = ?")));
  st->bindText(1, toOwner);
  st->bindText(2, owner);
  st->step();
}

void ItemPriceEntryTable::removeOwner(SqliteDatabase& database, const QString& owner) {
  StatementUse st(database.statement(QStringLiteral("DELETE FROM \"ItemPriceEntry\" WHERE \"ownerUid\" = ?")));
  st->bindText(1, owner);
  st->step();
}

void ItemPriceEntryTable::clear(SqliteDatabase& database) {
  database.exec(QStringLiteral("DELETE FROM \"ItemPriceEntry\""));
}
