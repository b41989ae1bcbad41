// Rows are read straight from their stored bytes; these tests hold that read to the record the
// decoded body gives, for bodies of every shape a file may hold (written by this version, by an
// older one, or by hand), and check that the texts of a load are shared.

#include "common/stored_rows.h"
#include "base/errors.h"
#include "common/temp_store.h"
#include "store/stored_body_codec.h"
#include "unit/store/core/test_row.h"

#include <QCborStreamWriter>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace {

class StoredBodyReadTest : public TempStoreTest {
protected:
  // The test collections are not among the application's own, so each test makes their tables
  // here, after the base SetUp because store() comes from the base class.
  void SetUp() override {
    TempStoreTest::SetUp();
    createTestTables(store());
  }
};

// Runs the given calls over a fresh buffer and returns what they wrote. startMap counts pairs, so
// startMap(6) needs six keys and six values before endMap; a case with a wrong count would test a
// damaged body instead of the one it names.
QByteArray body(const std::function<void(QCborStreamWriter&)>& write) {
  QByteArray bytes;
  QCborStreamWriter out(&bytes);
  write(out);
  return bytes;
}

void text(QCborStreamWriter& out, const char* value) { out.append(QString::fromUtf8(value)); }

// The record the decoded body gives: the reference the direct read must match.
TestRow decoded(const QByteArray& bytes) { return decodeStored(TestRow::schema(), QCborValue::fromCbor(bytes)); }

// Same values, and the same null or empty texts (a null text and an empty one are told apart).
::testing::AssertionResult sameRecord(const TestRow& expected, const TestRow& actual) {
  // QString's own == calls a null text and an empty one equal, so after the field comparison the
  // texts that may differ in this way are compared again by isNull().
  if (auto same = stored_rows::sameFields(expected, actual); !same) return same;
  if (expected.label.isNull() != actual.label.isNull() || expected.rowId.isNull() != actual.rowId.isNull())
    return ::testing::AssertionFailure() << "a null text reads as an empty one or the other way round";
  // The loop below indexes both lists by the expected length, so the lengths must agree first.
  if (expected.lines.size() != actual.lines.size()) return ::testing::AssertionFailure() << "line counts differ";
  for (qsizetype i = 0; i < expected.lines.size(); ++i)
    if (expected.lines[i].name.isNull() != actual.lines[i].name.isNull())
      return ::testing::AssertionFailure() << "line " << i << ": a null text differs from an empty one";
  return ::testing::AssertionSuccess();
}

// A row with the values that are easiest to lose: a label with characters of two, three and four
// UTF-8 bytes, a price that is not a number, a negative counter, times that differ by 7
// microseconds, and a second line with a null name and no note. It is marked deleted, so tests
// that load it must not ask for live rows only.
TestRow fullRow() {
  TestRow r;
  r.rowId = QStringLiteral("k");
  r.ownerUid = QStringLiteral("A");
  r.label = QStringLiteral("Čaj ☕ 𝄞 grade A");
  r.amount = 12.5;
  r.price = std::nan("");
  r.counter = -42;
  r.colour = TestColour::blue;
  r.lines = {{QStringLiteral("tea"), 2.5, QStringLiteral("fresh")}, {QString(), 0, std::nullopt}};
  r.createdAt = DateTime::local(2024, 3, 5, 9, 5, 0, 0, 123);
  r.updatedAt = r.createdAt.addMicroseconds(7);
  r.deleted = true;
  r.deletedAt = r.updatedAt;
  r.createdByUserId = QStringLiteral("user-1");
  r.createdByDeviceId = QString();
  r.createdByDeviceName = QStringLiteral("Counter PC");
  return r;
}

TEST_F(StoredBodyReadTest, EveryBodyReadsAsItsDecodedValueReads) {
  auto& s = storeFor(QStringLiteral("A"));
  TestRow stored = fullRow();
  // The row has to exist before its bytes can be replaced. The checks in the loop also compare
  // against stored.id, the local id this write leaves in the record.
  s.putByKey(stored);

  // The literal is split after \x63 and \x62 because a hex escape takes every hex digit that
  // follows: \x63abc would be read as one escape. The two chunks join to the label "abcde".
  static const char chunked[] =
      "\xbf"  // a map of unwritten length
      "\x65label\x7f\x63"
      "abc\x62"
      "de\xff"                                  // a text in two chunks
      "\x65lines\x9f\xbf\x64name\x61n\xff\xff"  // an array and a map of unwritten length
      "\xff";
  // The length is given without the terminating zero of the literal, which would otherwise follow
  // the map as one more CBOR item.
  const QByteArray chunkedTexts(chunked, sizeof chunked - 1);
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"as this version writes it", encodeStored(TestRow::schema(), fullRow())},
      {"fields out of order, unknown and repeated", body([](QCborStreamWriter& w) {
         w.startMap(6);
         text(w, "someFieldFromTheFuture");
         // The value of an unknown field must be skipped whole, with the map nested in it;
         // stopping early would take the inner "a" for a field of the record.
         w.startArray(2);
         w.append(qint64(1));
         w.startMap(1);
         text(w, "a");
         w.append(qint64(2));
         w.endMap();
         w.endArray();
         w.append(qint64(5));  // a key that is not a text
         text(w, "x");
         text(w, "label");
         w.append(qint64(3));
         text(w, "label");
         text(w, "second");  // the last one counts
         text(w, "counter");
         w.append(qint64(9));
         text(w, "rowId");
         text(w, "k");
         w.endMap();
       })},
      {"values of the wrong kind", body([](QCborStreamWriter& w) {
         // Each known field gets a kind it does not expect. The test fixes no fallback of its own:
         // whatever the decoded body gives for such a value, the direct read must give too.
         w.startMap(10);
         text(w, "label");
         w.append(qint64(12));
         text(w, "amount");
         text(w, "12");
         text(w, "price");
         w.append(true);
         text(w, "counter");
         w.append(1.5);
         text(w, "colour");
         text(w, "blue");
         text(w, "createdAt");
         w.append(2.5);
         text(w, "deletedAt");
         text(w, "yesterday");
         text(w, "lines");
         w.startMap(0);
         w.endMap();
         text(w, "createdByUserId");
         w.append(qint64(7));
         text(w, "rowId");
         w.append(QByteArray("k"));  // bytes, not a text
         w.endMap();
       })},
      {"lines of every shape", body([](QCborStreamWriter& w) {
         w.startMap(1);
         text(w, "lines");
         // Only two of the four elements are maps. How the text and the empty array count as lines
         // is again set by the decoded body, and sameRecord compares the number of lines as well
         // as their contents.
         w.startArray(4);
         text(w, "not a line");
         w.startMap(3);
         text(w, "name");
         text(w, "a");
         text(w, "quantity");
         w.append(qfloat16(2.5f));
         text(w, "note");
         w.append(nullptr);
         w.endMap();
         w.startMap(1);
         text(w, "note");
         w.append(qint64(5));
         w.endMap();
         w.startArray(0);
         w.endArray();
         w.endArray();
         w.endMap();
       })},
      {"numbers in every form and beyond 64 bits", body([](QCborStreamWriter& w) {
         w.startMap(6);
         text(w, "amount");
         w.append(1.5f);
         text(w, "price");
         w.append(qfloat16(-0.5f));
         text(w, "counter");
         // This is 2^64 - 1, above the 2^63 - 1 that the signed 64-bit counter can hold.
         w.append(std::numeric_limits<quint64>::max());
         text(w, "updatedAt");
         w.append(qint64(-5));
         text(w, "deletedAt");
         // QCborNegativeInteger takes the absolute value, so this is -(2^64 - 1), far below the
         // least qint64.
         w.append(QCborNegativeInteger(std::numeric_limits<quint64>::max()));
         text(w, "colour");
         // The colours are numbered 0 to 2, so -1 names none of them.
         w.append(qint64(-1));
         w.endMap();
       })},
      {"a counter at the edges of 64 bits", body([](QCborStreamWriter& w) {
         w.startMap(2);
         text(w, "counter");
         // The least and the greatest qint64 still fit, so they mark the last values before the
         // previous case's overflow.
         w.append(std::numeric_limits<qint64>::min());
         text(w, "createdAt");
         w.append(quint64(std::numeric_limits<qint64>::max()));
         w.endMap();
       })},
      {"the most negative CBOR integer", body([](QCborStreamWriter& w) {
         w.startMap(2);
         text(w, "counter");
         // CBOR stores a negative number n as -1 - n. An absolute value of 0 wraps to 2^64 - 1
         // there, and -1 - (2^64 - 1) is -2^64.
         w.append(QCborNegativeInteger(0));  // -2^64
         text(w, "price");
         w.append(QCborNegativeInteger(0));
         w.endMap();
       })},
      {"nulls", body([](QCborStreamWriter& w) {
         w.startMap(6);
         for (const char* name : {"label", "amount", "price", "deletedAt", "createdByDeviceId", "lines"}) {
           text(w, name);
           w.append(nullptr);
         }
         w.endMap();
       })},
      {"empty texts", body([](QCborStreamWriter& w) {
         w.startMap(3);
         for (const char* name : {"label", "rowId", "createdByUserId"}) {
           text(w, name);
           text(w, "");
         }
         w.endMap();
       })},
      {"tagged values", body([](QCborStreamWriter& w) {
         w.startMap(3);
         text(w, "createdAt");
         // A tag belongs to the item after it and is not counted by startMap. QCborValue turns
         // known tags such as this one and Url into types of their own, so the reference does not
         // see a plain integer or text here, and the direct read has to arrive at the same result.
         w.append(QCborKnownTags::UnixTime_t);
         w.append(qint64(1700000000));
         text(w, "label");
         w.append(QCborKnownTags::Url);
         text(w, "https://example.com/");
         text(w, "someFieldFromTheFuture");
         w.append(QCborTag(1000));
         w.append(qint64(1));
         w.endMap();
       })},
      {"lengths left unwritten and texts in chunks", chunkedTexts},
      {"floating-point numbers at their edges", body([](QCborStreamWriter& w) {
         w.startMap(4);
         text(w, "amount");
         w.append(qfloat16(-0.0f));
         text(w, "price");
         w.append(qfloat16(std::numeric_limits<float>::denorm_min()));
         text(w, "lines");
         w.startArray(3);
         // 65504 is the greatest finite half; infinity and not-a-number have forms of their own
         // beyond it.
         for (const float quantity : {65504.0f, std::numeric_limits<float>::infinity(), std::nanf("")}) {
           w.startMap(1);
           text(w, "quantity");
           w.append(qfloat16(quantity));
           w.endMap();
         }
         w.endArray();
         text(w, "counter");
         // A double this large has no 64-bit integer value, and casting it to one is undefined in
         // C++.
         w.append(1e300);
         w.endMap();
       })},
      {"simple values of other kinds", body([](QCborStreamWriter& w) {
         w.startMap(3);
         text(w, "label");
         w.append(QCborSimpleType::Undefined);
         text(w, "deleted");
         // A simple value that is neither true nor false, in a field that expects one of them.
         w.append(QCborSimpleType(99));
         text(w, "amount");
         w.append(2.0);
         w.endMap();
       })},
      {"unknown fields of every shape", body([](QCborStreamWriter& w) {
         w.startMap(5);
         text(w, "nested");
         // No length is given here, so the array and the map in it end only at their break bytes,
         // while the inner array of one element has its length written.
         w.startArray();
         w.startMap();
         text(w, "bytes");
         w.append(QByteArray("\x00\xff", 2));
         w.endMap();
         w.startArray(1);
         w.append(-1.5);
         w.endArray();
         w.endArray();
         text(w, "label");
         // This label and the amount at the end are read correctly only if each unknown value
         // before them was skipped to its exact end.
         text(w, "kept");
         text(w, "empty");
         w.startMap(0);
         w.endMap();
         text(w, "negative");
         w.append(QCborNegativeInteger(7));
         text(w, "amount");
         w.append(qint64(4));
         w.endMap();
       })},
      // (An empty map is no record's body: the store names it as damage.)
  };
  const QString db = databasePath();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case replaces the bytes of the same row, which stays findable as "k" even when the new
    // body has no rowId or one of the wrong kind.
    stored_rows::rewriteStoredBytes(db, QStringLiteral("TestRow"), QStringLiteral("rowId"), QStringLiteral("k"),
                                    c.bytes);
    TestRow expected = decoded(c.bytes);
    // The expected record takes from the stored row what the table columns hold, since the body
    // alone may lack it or say something else.
    stored_rows::takeColumnsOf(expected, stored);
    expected.id = stored.id;
    const std::optional<TestRow> byKey = s.getByKey<TestRow>(QStringLiteral("k"));
    ASSERT_TRUE(byKey.has_value());
    EXPECT_EQ(byKey->id, stored.id);
    EXPECT_TRUE(sameRecord(expected, *byKey));
    // The second path to the same bytes, a load of all the owner's rows. fullRow is deleted, so a
    // load of live rows would leave it out.
    const QList<TestRow> loaded = s.loadOwned<TestRow>({.liveOnly = false});
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_TRUE(sameRecord(expected, loaded[0]));
  }
}

// A body cut off anywhere is damage the store names, never a record read from what is left.
TEST_F(StoredBodyReadTest, ABodyCutOffAnywhereIsAnError) {
  auto& s = storeFor(QStringLiteral("A"));
  TestRow stored = fullRow();
  s.putByKey(stored);
  const QByteArray whole = encodeStored(TestRow::schema(), fullRow());
  const QString db = databasePath();
  // Every proper prefix is tried, from one byte to all but the last, so the cut falls inside
  // lengths, texts, numbers and nested lines alike.
  for (qsizetype size = 1; size < whole.size(); ++size) {
    SCOPED_TRACE(size);
    stored_rows::rewriteStoredBytes(db, QStringLiteral("TestRow"), QStringLiteral("rowId"), QStringLiteral("k"),
                                    whole.left(size));
    EXPECT_THROW(s.getByKey<TestRow>(QStringLiteral("k")), StoreError);
    // Deleted rows are included because this row is one; left out, it would not be read and
    // nothing would be thrown.
    EXPECT_THROW(s.loadOwned<TestRow>({.liveOnly = false}), StoreError);
  }
}

// A number is stored in the shortest float that holds it exactly (half, single or double
// precision) and reads back bit for bit through both readers: a form that rounded would change
// amounts silently, and one that kept every number a double would waste six bytes on most.
TEST_F(StoredBodyReadTest, NumbersAreStoredInTheShortestExactFloatAndReadBackBitForBit) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  // A stored number is one leading byte plus 2, 4 or 8 bytes, hence 3, 5 or 9. A half has 11
  // significant bits, so 2049 is the first whole number it misses; a single has 24, so 16777217
  // (2^24 + 1) needs a double. Infinities are expected in nine bytes.
  const struct {
    const char* name;
    double value;
    qsizetype storedBytes;
  } cases[] = {
      {"zero", 0.0, 3},
      {"negative zero", -0.0, 3},
      {"whole", 250.0, 3},
      {"a half", -12.5, 3},
      {"largest half", 65504.0, 3},
      {"least half", 5.9604644775390625e-08, 3},
      {"beyond a half's digits", 2049.0, 5},
      {"a single", double(0.1f), 5},
      {"largest single", double(std::numeric_limits<float>::max()), 5},
      {"a tenth", 0.1, 9},
      {"beyond a single's digits", 16777217.0, 9},
      {"beyond a single's range", 1e300, 9},
      {"below a single's least", 1e-46, 9},
      {"infinity", kInfinity, 9},
      {"minus infinity", -kInfinity, 9},
  };
  auto& s = storeFor(QStringLiteral("A"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QByteArray number;
    {
      // The number is written alone through the sink, so its size is measured without a key or a
      // map around it.
      QCborStreamWriter out(&number);
      CborStoredSink sink(out);
      sink.write(c.value);
    }
    EXPECT_EQ(number.size(), c.storedBytes);
    TestRow row = fullRow();
    // The case name serves as the key, so each case writes a row of its own.
    row.rowId = QString::fromUtf8(c.name);
    // The price may be any number; an amount or a quantity only a finite one.
    const bool finite = std::isfinite(c.value);
    row.price = c.value;
    if (finite) row.amount = row.lines[0].quantity = c.value;
    s.putByKey(row);
    const std::optional<TestRow> read = s.getByKey<TestRow>(row.rowId);
    ASSERT_TRUE(read);
    const TestRow fromValue = decoded(encodeStored(TestRow::schema(), row));
    std::vector<double> back{read->price, fromValue.price};
    if (finite)
      back.insert(back.end(), {read->amount, read->lines[0].quantity, fromValue.amount, fromValue.lines[0].quantity});
    // The bits are compared because == would accept 0.0 for -0.0.
    for (const double number : back)
      EXPECT_EQ(std::bit_cast<std::uint64_t>(number), std::bit_cast<std::uint64_t>(c.value)) << number;
  }
}

TEST_F(StoredBodyReadTest, TextsRepeatedAcrossRowsAreSharedNotCopied) {
  auto& s = storeFor(QStringLiteral("A"));
  createTestTables(s);
  QList<TestRow> rows;
  for (int i = 0; i < 3; ++i) {
    // All three rows repeat the device name and the line texts of fullRow; only the key and the
    // label differ.
    TestRow r = fullRow();
    r.rowId = QStringLiteral("row-%1").arg(i);
    r.label = QStringLiteral("label %1").arg(i);
    rows.append(r);
  }
  s.bulkUpsert(rows);
  const QList<TestRow> loaded = s.loadOwned<TestRow>({.liveOnly = false});
  ASSERT_EQ(loaded.size(), 3);
  for (qsizetype i = 0; i < loaded.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(sameRecord(rows[i], loaded[i]));
    // Equal addresses mean both strings use one buffer. constData() is needed for this, as it
    // never detaches a shared string.
    EXPECT_EQ(loaded[i].createdByDeviceName->constData(), loaded[0].createdByDeviceName->constData());
    EXPECT_EQ(loaded[i].lines[0].name.constData(), loaded[0].lines[0].name.constData());
  }
  // Different keys must have different buffers, which shows that sharing follows the text and not
  // merely the field.
  EXPECT_NE(loaded[0].rowId.constData(), loaded[1].rowId.constData());
  EXPECT_EQ(loaded[1].label, QStringLiteral("label 1"));
}

}  // namespace
