/*
 * Checks which records the store refuses to hold and the exact reason it gives. A table of
 * unstorable rows is run through two kinds of write: local writes, which throw and store nothing,
 * and merges or bulk writes, which skip the bad rows, report them and save the rest. Further tests
 * apply the same idea to amounts in business records and to the remainder of a stock batch. The
 * last one covers a field where NaN is a legitimate value. The tests count rows after the writes,
 * because a refusal that still left a row behind would be wrong.
 */
#include "common/temp_store.h"
#include "records/all_collections.h"
#include "unit/store/core/test_row.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

class StoreRefusalsTest : public TempStoreTest {
protected:
  void SetUp() override {
    TempStoreTest::SetUp();
    createTestTables(storeFor(QStringLiteral("owner")));
  }
};

// Gives a row that is storable as long as its key is, so that a case built from it has just the
// one defect it adds.
TestRow datedRow(const QString& key) {
  TestRow r;
  r.rowId = key;
  r.updatedAt = DateTime::local(2026, 1, 1);
  return r;
}

// A record the store cannot hold, and the reason it gives (naming the collection, the key and
// the field).
struct Unstorable {
  const char* name;
  // A function rather than a row, since a case is written several times and each attempt should
  // start from a fresh record.
  std::function<TestRow()> make;
  // Compared as a whole, not by a fragment, so a change of wording in the store has to be made
  // here too.
  const char* reason;
};

// The order matters: the merge test matches the skipped rows to these entries by index.
const Unstorable kUnstorable[] = {
    {"empty key", [] { return datedRow(""); }, R"(TestRow: a record needs a non-blank "rowId")"},
    {"blank key", [] { return datedRow(" \t "); }, R"(TestRow: a record needs a non-blank "rowId")"},
    {"key of invisible characters", [] { return datedRow(QStringLiteral("\u200B\u2060\uFEFF \u200D")); },
     R"(TestRow: a record needs a non-blank "rowId")"},
    // Looked up trimmed, such a row could never be found again.
    {"key with blanks around it", [] { return datedRow(" S1 "); },
     R"(TestRow " S1 ": the key "rowId" must not begin or end with a blank)"},
    {"key with a line break after it", [] { return datedRow("S1\n"); },
     "TestRow \"S1\n\": the key \"rowId\" must not begin or end with a blank"},
    // Invisible characters around a key count as blanks: "K5" and "K5" with a zero-width space
    // after it would be two keys that look alike.
    {"key with a zero-width space after it", [] { return datedRow(QStringLiteral("K5\u200B")); },
     "TestRow \"K5\u200B\": the key \"rowId\" must not begin or end with a blank"},
    {"key with a word joiner before it", [] { return datedRow(QStringLiteral("\u2060K5")); },
     "TestRow \"\u2060K5\": the key \"rowId\" must not begin or end with a blank"},
    {"key with a byte-order mark after it", [] { return datedRow(QStringLiteral("K5\uFEFF")); },
     "TestRow \"K5\uFEFF\": the key \"rowId\" must not begin or end with a blank"},
    {"key with a right-to-left mark after it", [] { return datedRow(QStringLiteral("K5\u200F")); },
     "TestRow \"K5\u200F\": the key \"rowId\" must not begin or end with a blank"},
    // A text kept in the body alone would be written with a replacement for its lone surrogate,
    // and read back changed.
    {"lone surrogate in an embedded line's text",
     [] {
       // The first line is valid, so the reason must name index 1 and not merely the first line.
       // 0xD83D is the first half of a surrogate pair, and here the text ends without the second
       // half.
       TestRow r = datedRow("k");
       r.lines = {TestLine{QStringLiteral("ok"), 1, std::nullopt},
                  TestLine{QStringLiteral("tea ") + QChar(0xD83D), 1, std::nullopt}};
       return r;
     },
     R"(TestRow "k": "lines[1].name" holds a lone surrogate (invalid UTF-16))"},
    {"lone surrogate in an optional text",
     [] {
       // The opposite case: 0xDE00 is the second half of a pair with no first half before it, and
       // it stands at the start of the text in an optional field.
       TestRow r = datedRow("k");
       r.lines = {TestLine{QStringLiteral("ok"), 1, QString(QChar(0xDE00)) + QStringLiteral("note")}};
       return r;
     },
     R"(TestRow "k": "lines[0].note" holds a lone surrogate (invalid UTF-16))"},
    {"NaN amount",
     [] {
       TestRow r = datedRow("k");
       r.amount = kNaN;
       return r;
     },
     R"(TestRow "k": "amount" must be a finite number)"},
    {"infinite amount",
     [] {
       // Negative infinity, so a check against an upper bound alone would not catch it.
       TestRow r = datedRow("k");
       r.amount = -kInfinity;
       return r;
     },
     R"(TestRow "k": "amount" must be a finite number)"},
    // A date the wire text could not carry back (its years are 1 to 9999, in UTC).
    {"date in the year 10000",
     [] {
       // The first moment after the permitted range, which ends with the year 9999.
       TestRow r = datedRow("k");
       r.deletedAt = DateTime::utc(10000, 1, 1);
       return r;
     },
     R"(TestRow "k": "deletedAt" must lie within the years 1 to 9999)"},
    {"date before the year 1",
     [] {
       // One microsecond before the first moment of year 1, so the lower limit is tested right at
       // its edge.
       TestRow r = datedRow("k");
       r.createdAt = DateTime::utc(1, 1, 1).addMicroseconds(-1);
       return r;
     },
     R"(TestRow "k": "createdAt" must lie within the years 1 to 9999)"},
    {"infinite quantity of an embedded line",
     [] {
       // The index in the reason counts from 0, so the second line is reported as "lines[1]".
       TestRow r = datedRow("k");
       r.lines = {TestLine{"a", 1, std::nullopt}, TestLine{"b", kInfinity, std::nullopt}};
       return r;
     },
     R"(TestRow "k": "lines[1].quantity" must be a finite number)"},
};

TEST_F(StoreRefusalsTest, ALocalWriteOfAnUnstorableRecordFailsWithItsReasonAndWritesNothing) {
  auto& s = store();
  for (const Unstorable& c : kUnstorable) {
    SCOPED_TRACE(c.name);
    const auto expectRefused = [&](const std::function<void()>& write) {
      try {
        write();
        ADD_FAILURE() << "the write was not refused";
      } catch (const StoreError& e) {
        // Any other exception type is not caught here and fails the test.
        EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(c.reason));
      }
    };
    expectRefused([&] {
      TestRow r = c.make();
      s.upsertLocalEdit(r);
    });
    expectRefused([&] {
      TestRow r = c.make();
      s.putByKey(r);
    });
    // One unstorable row fails the whole batch.
    expectRefused([&] {
      // The storable row comes first, so the count of 0 below also shows that it was not kept when
      // its neighbour was refused.
      QList<TestRow> rows{datedRow("good"), c.make()};
      s.putAllByKey(rows);
    });
    // Counted after each case, so a row left behind is reported under the name of the case that
    // left it.
    EXPECT_EQ(s.count<TestRow>(), 0);
  }
}

TEST_F(StoreRefusalsTest, PulledRowsThatCannotBeStoredAreSkippedAndReportedAndTheRestIsSaved) {
  auto& s = store();
  // Storable rows stand at both ends: "b" is saved only if the merge goes on past the rows it
  // skips.
  QList<TestRow> pulled{datedRow("a")};
  for (const Unstorable& c : kUnstorable) pulled.append(c.make());
  pulled.append(datedRow("b"));

  // The merge works on a copy, which keeps the pulled list as it was for the bulk write below.
  QList<TestRow> merged = pulled;
  const MergeOutcome outcome = s.merge(merged, MergeRule::TombstoneSafe);
  EXPECT_EQ(outcome.written, 2);
  ASSERT_EQ(outcome.skipped.size(), std::size(kUnstorable));
  for (qsizetype i = 0; i < outcome.skipped.size(); ++i) {
    // The key is reported as it came, blanks included: " S1 " and not "S1".
    EXPECT_EQ(outcome.skipped[i].key, kUnstorable[i].make().rowId);
    EXPECT_EQ(outcome.skipped[i].reason, QString::fromUtf8(kUnstorable[i].reason));
  }

  // Without this, the rows saved by the merge would already account for the count of 2 expected
  // after the bulk write.
  s.clear<TestRow>();
  QList<TestRow> bulk = pulled;
  // The bulk write returns the rows it skipped instead of throwing, and the count shows that "a"
  // and "b" were saved.
  EXPECT_EQ(s.bulkUpsert(bulk).size(), std::size(kUnstorable));
  EXPECT_EQ(s.count<TestRow>(), 2);
}

// The amounts and quantities of stock, items, staff and expenses are refused when not finite, as
// those of sales, payments and purchases are; an expense line may still have no value at all.
TEST_F(StoreRefusalsTest, TheAmountsOfStockItemsStaffAndExpensesMustBeFinite) {
  auto& s = store();
  // Gives the store's message, or an empty string when the record was stored. It takes any record
  // type that has an ownerUid, and sets that to the owner the fixture's store is scoped to.
  const auto refusal = [&](auto record) -> QString {
    record.ownerUid = QStringLiteral("owner");
    try {
      s.putByKey(record);
    } catch (const StoreError& e) {
      return e.message();
    }
    return QString();
  };
  // Fixed ids here and in the sheets below let the expected text name the record. The change is
  // applied last, so it overrides what was set before.
  const auto batch = [](void (*change)(StockBatch&)) {
    StockBatch b;
    b.batchId = QStringLiteral("b1");
    change(b);
    return b;
  };
  const auto sheet = [](void (*change)(EmployeeSalaryMonth&)) {
    EmployeeSalaryMonth m = EmployeeSalaryMonth::create(QStringLiteral("e1"), 2026, 3, 30000);
    m.salaryMonthId = QStringLiteral("m1");
    change(m);
    return m;
  };
  // The writes happen while this array is being built, as its entries call refusal(). The loop
  // below only compares the texts.
  const struct {
    const char* name;
    QString refusal;
    QString expected;
  } cases[] = {
      {"batch remaining", refusal(batch([](StockBatch& b) { b.remainingQuantity = kNaN; })),
       R"(StockBatch "b1": "remainingQuantity" must be a finite number)"},
      {"batch total", refusal(batch([](StockBatch& b) { b.totalQuantity = kInfinity; })),
       R"(StockBatch "b1": "totalQuantity" must be a finite number)"},
      {"batch cost", refusal(batch([](StockBatch& b) { b.costPrice = -kInfinity; })),
       R"(StockBatch "b1": "costPrice" must be a finite number)"},
      {"item price", refusal(Item::create(QStringLiteral("General"), QStringLiteral("Tea"), kNaN, 1)),
       R"(": "price" must be a finite number)"},
      {"item quantity", refusal(Item::create(QStringLiteral("General"), QStringLiteral("Tea"), 1, kInfinity)),
       R"(": "quantity" must be a finite number)"},
      {"employee salary", refusal(Employee::create(QStringLiteral("Ali"), QStringLiteral("owner"), std::nullopt, kNaN)),
       R"(": "monthlySalary" must be a finite number)"},
      {"sheet salary", refusal(sheet([](EmployeeSalaryMonth& m) { m.monthlySalary = kInfinity; })),
       R"(EmployeeSalaryMonth "m1": "monthlySalary" must be a finite number)"},
      {"sheet earned salary", refusal(sheet([](EmployeeSalaryMonth& m) { m.calculatedSalary = kNaN; })),
       R"(EmployeeSalaryMonth "m1": "calculatedSalary" must be a finite number)"},
      {"expense value",
       refusal(FactoryExpense::create(DateTime::local(2026, 3, 1),
                                      {ExpenseLine::create("Tea", 5), ExpenseLine::create("Oil", kInfinity)},
                                      QStringLiteral("x1"))),
       R"(FactoryExpense "x1": "lines[1].expenseValue" must be a finite number)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Items and employees are created without an id given here, so their expected texts begin at
    // the colon after the key. Comparing the end of the message suits both forms.
    EXPECT_TRUE(c.refusal.endsWith(c.expected)) << c.refusal.toStdString();
  }
  // Must come before the next check, which does store an expense.
  EXPECT_EQ(s.count<StockBatch>() + s.count<Item>() + s.count<Employee>() + s.count<EmployeeSalaryMonth>() +
                s.count<FactoryExpense>(),
            0);
  // A line with no value passes, unlike the infinite one above, so the finite check must tell a
  // missing value from a bad one.
  EXPECT_EQ(refusal(FactoryExpense::create(DateTime::local(2026, 3, 1), {ExpenseLine::create("Tea")},
                                           QStringLiteral("x2"))),
            QString());
}

// A batch never holds less than nothing: a negative remainder is refused on every write path and
// skipped by a merge; none left at all is a remainder like any other.
TEST_F(StoreRefusalsTest, AStockBatchWithANegativeRemainderIsRefused) {
  auto& s = store();
  // The total is 100 in every case, so only the remainder decides whether the batch is stored.
  const auto batchLeft = [](const QString& id, double remaining) {
    StockBatch b = StockBatch::create();
    b.batchId = id;
    b.productName = QStringLiteral("Ink");
    b.totalQuantity = 100;
    b.remainingQuantity = remaining;
    return b;
  };
  // There is no tolerance below zero: -1e-9 is refused just as -50 is. Negative zero compares
  // equal to zero, so it is stored.
  const struct {
    double remaining;
    const char* refusal;  // empty: stored
  } cases[] = {
      {-50, R"(StockBatch "b": "remainingQuantity" must not be negative)"},
      {-1e-9, R"(StockBatch "b": "remainingQuantity" must not be negative)"},
      {0, ""},
      {-0.0, ""},
      {100, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.remaining);
    const auto refusalOf = [&](const std::function<void()>& write) {
      try {
        write();
      } catch (const StoreError& e) {
        return e.message();
      }
      return QString();
    };
    StockBatch one = batchLeft(QStringLiteral("b"), c.remaining);
    EXPECT_EQ(refusalOf([&] { s.upsertStockBatch(one); }), QString::fromUtf8(c.refusal));
    QList<StockBatch> many{batchLeft(QStringLiteral("b"), c.remaining)};
    // The first character of the text tells the cases apart: an empty text gives 0 skipped rows, a
    // refusal gives 1.
    EXPECT_EQ(s.upsertStockBatches(many).size(), *c.refusal ? 1 : 0);  // a bulk write skips and reports it
    // The single and the bulk write use the same id, so a stored batch counts once and not twice.
    EXPECT_EQ(s.count<StockBatch>(), *c.refusal ? 0 : 1);
    QList<StockBatch> pulled{batchLeft(QStringLiteral("b"), c.remaining)};
    // The merge path must skip the same batches. A valid one lands on the row already there, so
    // the count stays at 1.
    const SkippedRows skipped = s.saveStockBatches(pulled);
    EXPECT_EQ(skipped.size(), *c.refusal ? 1 : 0);
    EXPECT_EQ(s.count<StockBatch>(), *c.refusal ? 0 : 1);
    // Empties the collection so that the counts of the next case start from nothing.
    s.clear<StockBatch>();
  }
}

TEST_F(StoreRefusalsTest, NaNStaysWhereItMeansNoValue) {
  auto& s = store();
  TestRow r = datedRow("k");
  r.price = kNaN;  // declared without a read default: NaN is its "no value"
  s.upsertLocalEdit(r);
  // NaN does not compare equal to itself, so an equality check would fail even when the value came
  // back intact.
  EXPECT_TRUE(std::isnan(s.getByKey<TestRow>("k")->price));
}

}  // namespace
