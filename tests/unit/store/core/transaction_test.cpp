#include "base/errors.h"
#include "common/kill_child.h"
#include "common/temp_store.h"
#include "records/business_mutation_outbox.h"
#include "records/sale.h"
#include "records/stock_batch.h"
#include "records/stock_movement.h"
#include "unit/store/core/test_row.h"

#include <QCoreApplication>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSet>
#include <cstdio>
#include <thread>

namespace {

class StoreTransactionTest : public TempStoreTest {
protected:
  void put(const QString& key) {
    TestRow r;
    r.rowId = key;
    store().putByKey(r);
  }
  QStringList keys() {
    QStringList list;
    for (const auto& r : store().findAll<TestRow>({})) list << r.rowId;
    return list;
  }
};

TEST_F(StoreTransactionTest, ANestedFailureThatIsCaughtUndoesOnlyItsOwnWrites) {
  auto& s = storeFor(QStringLiteral("owner"));
  createTestTables(s);
  TestRow taken;
  taken.rowId = QStringLiteral("taken");
  s.putByKey(taken);

  s.transaction([&] {
    put(QStringLiteral("outer-before"));
    try {
      s.transaction([&] {
        put(QStringLiteral("inner"));
        s.transaction([&] { put(QStringLiteral("innermost")); });
        throw StateError(QStringLiteral("the inner step fails after the innermost one succeeded"));
      });
    } catch (const StateError&) {
    }
    // A store operation that fails halfway is an inner level too: its first row goes with it.
    QList<TestRow> rows(2);
    rows[0].rowId = QStringLiteral("fresh");
    rows[1].rowId = QStringLiteral("taken");  // a new row with a stored key: refused
    EXPECT_THROW(s.putAllById(rows), StoreError);
    put(QStringLiteral("outer-after"));
  });
  EXPECT_EQ(keys(), (QStringList{"taken", "outer-before", "outer-after"}));

  // An error that leaves the outermost call undoes everything, the inner parts that succeeded too.
  EXPECT_THROW(s.transaction([&] {
    put(QStringLiteral("a"));
    s.transaction([&] { put(QStringLiteral("b")); });
    throw StateError(QStringLiteral("the operation fails"));
  }),
               StateError);
  EXPECT_EQ(keys(), (QStringList{"taken", "outer-before", "outer-after"}));
  EXPECT_FALSE(s.database().inTransaction());

  // A value comes back through every level.
  EXPECT_EQ(s.transaction([&] { return s.transaction([&] { return 7; }); }), 7);
}

// A caught inner failure must undo every page it changed, whether a few or far more than the 64 KiB
// of savepoint journal that SQLite would otherwise move to a temporary file. Rows already stored are
// rewritten (their old pages are what the journal must give back), with labels that do not
// compress, so the rewrites change many pages.
TEST_F(StoreTransactionTest, ANestedFailureUndoesLargeRewritesOfStoredRows) {
  struct Case {
    const char* name;
    int rows;
    int labelBytes;
  };
  const Case cases[] = {{"a few small rows", 3, 16}, {"hundreds of rows over many pages", 400, 3000}};
  QRandomGenerator random(20261217);
  const auto labelOf = [&](int bytes) {
    QByteArray raw(bytes / 2, Qt::Uninitialized);
    for (char& c : raw) c = char(random.bounded(256));
    return QString::fromLatin1(raw.toHex());
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& s = storeFor(QStringLiteral("owner"));
    createTestTables(s);
    s.clear<TestRow>();
    QList<TestRow> stored(c.rows);
    for (int i = 0; i < c.rows; ++i) {
      stored[i].rowId = QStringLiteral("row-%1").arg(i);
      stored[i].label = labelOf(c.labelBytes);
    }
    s.putAllByKey(stored);

    s.transaction([&] {
      TestRow first = stored[0];
      first.label = QStringLiteral("changed before the inner step");
      s.putByKey(first);
      try {
        s.transaction([&] {
          QList<TestRow> rewritten = s.findAll<TestRow>({});
          for (TestRow& row : rewritten) row.label = labelOf(c.labelBytes);
          s.putAllByKey(rewritten);
          put(QStringLiteral("inner"));
          throw StateError(QStringLiteral("the inner step fails after its rewrites"));
        });
      } catch (const StateError&) {
      }
      put(QStringLiteral("outer-after"));
    });

    QHash<QString, QString> labels;
    for (const TestRow& row : s.findAll<TestRow>({})) labels.insert(row.rowId, row.label);
    EXPECT_EQ(labels.size(), c.rows + 1);
    EXPECT_FALSE(labels.contains(QStringLiteral("inner")));
    EXPECT_TRUE(labels.contains(QStringLiteral("outer-after")));
    EXPECT_EQ(labels.value(QStringLiteral("row-0")), QStringLiteral("changed before the inner step"));
    for (int i = 1; i < c.rows; ++i)
      EXPECT_EQ(labels.value(stored[i].rowId), stored[i].label) << stored[i].rowId.toStdString();
    StatementUse check(s.database().statement(QStringLiteral("PRAGMA integrity_check")));
    ASSERT_TRUE(check->step());
    EXPECT_EQ(check->columnText(0), QStringLiteral("ok"));
  }
}

// ---- A sale's four writes, killed again and again ----
//
// The test runs this program again as a child that writes sales, each in one transaction over
// four collections as a real sale does (outbox command, sale, stock batch decrement, stock
// movement). Half the children stop in the middle of a sale and wait to be killed; the others
// write sales as fast as they can and are killed wherever they are.
constexpr const char* kSaleChildFolder = "MEROVANE_SALE_CRASH_FOLDER";
constexpr const char* kSaleChildPauses = "MEROVANE_SALE_CRASH_PAUSES";
const QString kBatchId = QStringLiteral("batch-1");
constexpr double kInitialStock = 1000000;

void writeSale(LocalStorageService& s, int number, bool pauseInTheMiddle) {
  const QString n = QString::number(number);
  s.transaction([&] {
    BusinessMutationOutbox command;
    command.commandUuid = QStringLiteral("command-") + n;
    command.ownerUid = QStringLiteral("owner");
    s.putByKey(command);
    Sale sale;
    sale.saleId = QStringLiteral("sale-") + n;
    sale.ownerUid = QStringLiteral("owner");
    s.putByKey(sale);
    if (pauseInTheMiddle) {
      std::fputs("READY\n", stdout);
      std::fflush(stdout);
      for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    StockBatch batch = *s.getByKey<StockBatch>(kBatchId);
    batch.remainingQuantity -= 1;
    s.putByKey(batch);
    StockMovement movement;
    movement.movementId = QStringLiteral("movement-") + n;
    movement.ownerUid = QStringLiteral("owner");
    s.putByKey(movement);
  });
}

TEST(SaleCrashChild, WritesSalesUntilKilled) {
  const QString folder = qEnvironmentVariable(kSaleChildFolder);
  if (folder.isEmpty()) GTEST_SKIP() << "runs only as the child of the sale crash test";
  const bool pause = qEnvironmentVariable(kSaleChildPauses) == QLatin1String("1");
  LocalDatabase database(folder);
  LocalStorageService s(database);
  if (!s.containsKey<StockBatch>(kBatchId)) {
    StockBatch batch;
    batch.batchId = kBatchId;
    batch.remainingQuantity = batch.totalQuantity = kInitialStock;
    s.putByKey(batch);
  }
  for (int number = s.count<Sale>();; ++number) {
    writeSale(s, number, pause);
    std::fputs("SOLD\n", stdout);
    std::fflush(stdout);
  }
}

class SaleCrashTest : public TempStoreTest {};

TEST_F(SaleCrashTest, SalesKilledMidwayAreStoredWhollyOrNotAtAll) {
  constexpr int kKills = 24;
  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE(kill);
    const bool pause = kill % 2 == 0;
    reopen();  // the child has the database to itself while it writes
    QProcess child;
    QProcessEnvironment environment = childTestEnvironment();
    environment.insert(QString::fromLatin1(kSaleChildFolder), folder());
    environment.insert(QString::fromLatin1(kSaleChildPauses), pause ? QStringLiteral("1") : QStringLiteral("0"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=SaleCrashChild.*")});
    ASSERT_TRUE(child.waitForStarted(30000));
    // A writing child is killed after a varying number of sales, somewhere inside the next ones.
    const QByteArray awaited = pause ? QByteArray("READY") : QByteArray("SOLD\n").repeated(1 + kill % 7);
    QByteArray output;
    while (!output.contains(awaited) && child.state() == QProcess::Running) {
      child.waitForReadyRead(1000);
      output += child.readAllStandardOutput();
    }
    ASSERT_TRUE(output.contains(awaited)) << output.constData() << child.readAllStandardError().constData();
    child.kill();  // SIGKILL
    ASSERT_TRUE(child.waitForFinished(30000));
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit);

    auto& s = storeFor(QStringLiteral("owner"));
    QSet<QString> sales, commands, movements;
    for (const auto& sale : s.findAll<Sale>({})) sales.insert(sale.saleId.mid(5));
    for (const auto& command : s.findAll<BusinessMutationOutbox>({})) commands.insert(command.commandUuid.mid(8));
    for (const auto& movement : s.findAll<StockMovement>({})) movements.insert(movement.movementId.mid(9));
    EXPECT_EQ(commands, sales) << "an outbox command without its sale, or the other way round";
    EXPECT_EQ(movements, sales) << "a sale without its stock movement";
    EXPECT_EQ(s.getByKey<StockBatch>(kBatchId)->remainingQuantity, kInitialStock - sales.size())
        << "the batch was not reduced by exactly the stored sales";
  }
}

}  // namespace
