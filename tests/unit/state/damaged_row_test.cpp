// A stored row whose body does not decode, met by the start-up load: the load stops with an error
// that names the row, and so do the writes, so that the user is never shown empty lists that take
// new records beside the one that cannot be read (an item of the same name, a receipt number
// given twice). Every table of the file is walked: each collection's and the items' price
// histories.

#include "common/stored_rows.h"
#include "records/all_collections.h"
#include "store/item_price_history_table.h"
#include "store/stored_body_codec.h"
#include "unit/state/manual_item_fixture.h"

#include <QCborMap>
#include <QSet>
#include <functional>

namespace {

TEST_F(ManualItemTest, ARowThatDoesNotDecodeStopsTheStartUpLoadWithItsNameAndTheWritesAfterIt) {
  createItem(QStringLiteral("Tea"), 5);
  sellLines(QStringLiteral("S1"), {line(QStringLiteral("Tea"), 1)});
  const qsizetype storedItems = store().findAll<Item>({}).size();
  stored_rows::rewriteStoredBytes(store().database().path(), QStringLiteral("Sale"), QStringLiteral("saleId"),
                                  QStringLiteral("S1"), QByteArray("\xa3\x61x", 3));

  state->clearAllCaches();
  const QString loadError = refusedMessage(state->initializeFromStorage());
  EXPECT_TRUE(loadError.contains(QStringLiteral("the stored Sale with key \"S1\" does not decode")))
      << loadError.toStdString();
  EXPECT_TRUE(state->items.isEmpty()) << "nothing is shown as if it were all there";

  const QString itemRefusal = refusedMessage(state->manualItems.createManualItem(
      Item::create(QStringLiteral("General"), QStringLiteral("Tea"), 10, 1)));
  EXPECT_TRUE(itemRefusal.contains(QStringLiteral("is damaged and needs repair"))) << itemRefusal.toStdString();
  const FactoryExpense sheet =
      FactoryExpense::create(DateTime::local(2026, 3, 1), {ExpenseLine::create("Tea", 5)}, QStringLiteral("x1"));
  const QString expenseRefusal = refusedMessage(state->expenseOperations.addFactoryExpense(sheet));
  EXPECT_TRUE(expenseRefusal.contains(QStringLiteral("is damaged and needs repair"))) << expenseRefusal.toStdString();

  EXPECT_EQ(store().findAll<Item>({}).size(), storedItems);
  EXPECT_FALSE(store().containsKey<FactoryExpense>(QStringLiteral("x1")));
}

// ---- Every table ----

// One table of the file: how the test stores a row in it (the row it then damages is the table's
// last), how a row of it is read, and what a damaged row of it stops.
struct DamagedTable {
  QString table;
  std::function<void(LocalStorageService&, const QString& owner)> storeRow;
  std::function<void(LocalStorageService&)> readRows;
  // The start-up load reads the table (the business records); the others are read by the store
  // operations of their own callers (settings, outbox, access).
  bool readAtStartUp = false;
  // A cache rewritten whole (the cached permissions) is mended by its next write, so a damaged
  // row of it does not stop the writes.
  bool refusesWrites = true;
};

void PrintTo(const DamagedTable& table, std::ostream* out) { *out << table.table.toStdString(); }

// The tables the start-up load reads, the items' price histories among them.
const QSet<QString>& startUpTables() {
  static const QSet<QString> tables{
      QStringLiteral("Item"),          QStringLiteral("ItemEditHistory"),      QStringLiteral("Party"),
      QStringLiteral("Customer"),      QStringLiteral("Purchase"),             QStringLiteral("Payment"),
      QStringLiteral("Sale"),          QStringLiteral("FactoryExpense"),       QStringLiteral("CustomerPaymentEntry"),
      QStringLiteral("PartyBalanceEntry"), QStringLiteral("Employee"),         QStringLiteral("AttendanceRecord"),
      QStringLiteral("EmployeeSalaryMonth"), QStringLiteral("StockBatch"),    QStringLiteral("StockMovement"),
      QStringLiteral("CustomerItemPrice"), ItemPriceHistoryTable::kTable};
  return tables;
}

// A row of collection R with a key and the owner, every other field at its read default.
template <class R>
DamagedTable collectionTable() {
  const auto& schema = R::schema();
  return DamagedTable{
      .table = schema.collection(),
      .storeRow =
          [](LocalStorageService& store, const QString& owner) {
            const auto& s = R::schema();
            QCborMap body;
            if (s.hasKey()) body.insert(s.keyColumn(), QStringLiteral("damaged-1"));
            if (s.hasOwner()) body.insert(s.ownerColumn(), owner);
            QList<R> rows{decodeStored(s, QCborValue(body))};
            // Updated now, so that the loads of recent rows (attendance, salary months) meet it.
            if (s.hasUpdatedAt()) s.setUpdatedAt(rows[0], DateTime::now());
            store.putAllById(rows);
          },
      .readRows = [](LocalStorageService& store) { store.findAll<R>({}); },
      .readAtStartUp = startUpTables().contains(schema.collection()),
      .refusesWrites = !schema.isRewrittenWhole()};
}

template <class... R>
QList<DamagedTable> collectionTables(TypeList<R...>) {
  return {collectionTable<R>()...};
}

std::vector<DamagedTable> everyTable() {
  std::vector<DamagedTable> tables;
  for (const DamagedTable& table : collectionTables(AllCollections{})) tables.push_back(table);
  tables.push_back(DamagedTable{
      .table = ItemPriceHistoryTable::kTable,
      .storeRow =
          [](LocalStorageService& store, const QString&) {
            Item item = Item::create(QStringLiteral("General"), QStringLiteral("Priced"), 10, 1);
            item.itemId = QStringLiteral("damaged-1");
            item.priceHistory.append(ItemPriceEntry{});
            store.upsertItem(item);
          },
      .readRows = [](LocalStorageService& store) { store.loadItems(); },
      .readAtStartUp = true});
  return tables;
}

class DamagedTableTest : public ManualItemTest, public ::testing::WithParamInterface<DamagedTable> {
protected:
  // Overwrites the body of the table's last row with bytes that are no stored body.
  void damageLastRow(const QString& table) {
    stored_rows::Connection connection(store().database().path());
    const QByteArray sql =
        QStringLiteral("UPDATE \"%1\" SET \"data\" = X'DEADBEEF' WHERE rowid = (SELECT max(rowid) FROM \"%1\")")
            .arg(table)
            .toUtf8();
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(connection.get(), sql.constData(), nullptr, nullptr, &error), SQLITE_OK) << error;
    ASSERT_EQ(sqlite3_changes(connection.get()), 1);
  }
  // The message of the store error `read` throws; "" when it throws none.
  static QString readError(const std::function<void()>& read) {
    try {
      read();
    } catch (const StoreError& error) {
      return error.message();
    }
    return QString();
  }
};

TEST_P(DamagedTableTest, ARowThatDoesNotDecodeIsNamedAndStopsTheWrites) {
  const DamagedTable& c = GetParam();
  createItem(QStringLiteral("Tea"), 5);
  c.storeRow(store(), kOwner);
  damageLastRow(c.table);

  state->clearAllCaches();
  QString error = refusedMessage(state->initializeFromStorage());
  if (c.readAtStartUp) {
    EXPECT_TRUE(state->items.isEmpty()) << "nothing is shown as if it were all there";
  } else {
    EXPECT_EQ(error, QString());
    EXPECT_FALSE(state->items.isEmpty());
    error = readError([&] { c.readRows(store()); });
  }
  EXPECT_TRUE(error.contains(QStringLiteral("the stored %1 ").arg(c.table))) << error.toStdString();
  EXPECT_TRUE(error.contains(QStringLiteral("does not decode"))) << error.toStdString();
  const bool keyed = error.contains(QStringLiteral("key \"damaged-1\""));
  EXPECT_TRUE(keyed || (c.table == QStringLiteral("PartyBalanceEntry") && error.contains(QStringLiteral("local id "))))
      << error.toStdString();
  EXPECT_TRUE(error.contains(QStringLiteral("the row is damaged and needs repair"))) << error.toStdString();

  const auto storedItems = [&] { return store().database().queryInt(QStringLiteral("SELECT count(*) FROM \"Item\"")); };
  const std::int64_t itemsBefore = storedItems();
  const QString refusal = refusedMessage(state->manualItems.createManualItem(
      Item::create(QStringLiteral("General"), QStringLiteral("Coffee"), 10, 1)));
  EXPECT_EQ(store().database().isDamaged(), c.refusesWrites);
  if (c.refusesWrites) {
    EXPECT_TRUE(refusal.contains(QStringLiteral("is damaged and needs repair"))) << refusal.toStdString();
    EXPECT_EQ(storedItems(), itemsBefore);
  } else {
    EXPECT_EQ(refusal, QString());
  }
}

INSTANTIATE_TEST_SUITE_P(EveryTable, DamagedTableTest, ::testing::ValuesIn(everyTable()),
                         [](const ::testing::TestParamInfo<DamagedTable>& info) {
                           return info.param.table.toStdString();
                         });

// The walk covers every table of a store's file that holds stored bodies (the local change order
// holds none: a number, a collection and a key per row).
TEST_F(ManualItemTest, TheDamagedRowWalkCoversEveryTableOfTheFile) {
  QSet<QString> walked;
  for (const DamagedTable& table : everyTable()) walked.insert(table.table);
  QSet<QString> present;
  StatementUse st(store().database().statement(QStringLiteral(
      "SELECT m.name FROM sqlite_master m WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
      "AND EXISTS (SELECT 1 FROM pragma_table_info(m.name) WHERE name = 'data')")));
  while (st->step()) present.insert(st->columnText(0));
  EXPECT_EQ(walked, present);
}

}  // namespace
