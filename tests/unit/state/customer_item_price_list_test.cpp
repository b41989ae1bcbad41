/*
 * Checks that a CustomerItemPriceList behaves like a plain list of records, whatever form the
 * records' ids and texts take. One test appends varied rows and reads them back whole, field by
 * field and by id. Another mixes appends, replacements and id lookups, so that the lookup has to
 * stay in step with the rows. The last asks for many customer and item pairs at once and expects
 * the position of each pair's last live row.
 */
#include "state/customer_item_price_list.h"

#include "domain/customer_keys.h"

#include <gtest/gtest.h>

namespace {

// Fills the fields with distinct, recognisable values, so a swapped or dropped field shows up.
// createdAt has parts below the second, which a list keeping whole seconds would lose.
CustomerItemPrice price(const QString& priceId, const QString& customerKey, const QString& itemId, double rate) {
  CustomerItemPrice row;
  row.id = 40;
  row.priceId = priceId;
  row.ownerUid = QStringLiteral("owner-1");
  row.customerKey = customerKey;
  row.itemId = itemId;
  row.itemKey = QStringLiteral("rice");
  row.itemName = QStringLiteral("Rice");
  row.price = rate;
  row.createdAt = DateTime::local(2024, 3, 5, 9, 7, 1, 20, 5);
  row.updatedAt = DateTime::local(2024, 3, 6);
  return row;
}

// Every field of both, the instants' forms (local or UTC) included.
void expectSameRecord(const CustomerItemPrice& actual, const CustomerItemPrice& expected) {
  EXPECT_EQ(actual.id, expected.id);
  EXPECT_EQ(actual.priceId, expected.priceId);
  EXPECT_EQ(actual.ownerUid, expected.ownerUid);
  EXPECT_EQ(actual.customerKey, expected.customerKey);
  EXPECT_EQ(actual.itemId, expected.itemId);
  EXPECT_EQ(actual.itemKey, expected.itemKey);
  EXPECT_EQ(actual.itemName, expected.itemName);
  // Compared exactly, without a tolerance, because the price is stored and read back and not
  // calculated.
  EXPECT_EQ(actual.price, expected.price);
  EXPECT_EQ(actual.createdAt, expected.createdAt);
  // The form is compared on its own, so a local time that came back as the same instant in UTC
  // would still fail.
  EXPECT_EQ(actual.createdAt.isUtc(), expected.createdAt.isUtc());
  EXPECT_EQ(actual.updatedAt, expected.updatedAt);
  EXPECT_EQ(actual.updatedAt.isUtc(), expected.updatedAt.isUtc());
  EXPECT_EQ(actual.deleted, expected.deleted);
  EXPECT_EQ(actual.deletedAt.has_value(), expected.deletedAt.has_value());
  // Guards the dereference. If just one side has a time, the line before has already reported it.
  if (actual.deletedAt && expected.deletedAt) {
    EXPECT_EQ(*actual.deletedAt, *expected.deletedAt);
    EXPECT_EQ(actual.deletedAt->isUtc(), expected.deletedAt->isUtc());
  }
  EXPECT_EQ(actual.createdByUserId, expected.createdByUserId);
  EXPECT_EQ(actual.createdByDeviceId, expected.createdByDeviceId);
  EXPECT_EQ(actual.createdByDeviceName, expected.createdByDeviceName);
  EXPECT_EQ(actual.updatedByUserId, expected.updatedByUserId);
  EXPECT_EQ(actual.updatedByDeviceId, expected.updatedByDeviceId);
}

TEST(CustomerItemPriceListTest, EveryRowReadsBackAsTheRecordItWasMadeFrom) {
  struct Case {
    const char* name;
    CustomerItemPrice row;
  };
  std::vector<Case> cases;
  cases.push_back({"uuidId", price("e73121f1-fed4-59d7-817c-ae2a83a7b16e", "c1", "i1", 12.5)});
  // The id must come back in upper case; a list that reduced it to its UUID value would return it
  // in lower case.
  cases.push_back({"upperCaseUuidKeptAsText", price("E73121F1-FED4-59D7-817C-AE2A83A7B16E", "c1", "i1", 1)});
  // With its four extra digits this id has 36 characters, as many as a UUID with dashes, so length
  // alone cannot tell the two apart.
  cases.push_back({"uuidWithoutDashesKeptAsText", price("e73121f1fed459d7817cae2a83a7b16e0000", "c1", "i1", 1)});
  cases.push_back({"otherId", price("legacy price 7", "RETAIL", "i2", 0)});
  cases.push_back({"nonAsciiTexts", price("prix-é", "Client ü", "Reis ä", -3)});
  cases.push_back({"emptyTexts", price("", "", "", 0)});
  CustomerItemPrice deleted = price("e73121f1-fed4-59d7-817c-ae2a83a7b160", "c1", "i1", 9);
  deleted.deleted = true;
  deleted.deletedAt = DateTime::utc(2024, 4, 1, 10);
  deleted.createdAt = DateTime::utc(2023, 1, 1);
  // One microsecond before the epoch: a negative time, and the value most easily confused with a
  // "not set" mark.
  deleted.updatedAt = DateTime::fromMicrosecondsSinceEpoch(-1, true);
  cases.push_back({"deletedWithUtcTimes", deleted});
  CustomerItemPrice audited = price("00000000-0000-0000-0000-000000000000", "c2", "i1", 4);
  audited.createdByUserId = QStringLiteral("user-1");
  audited.createdByDeviceId = QStringLiteral("");
  audited.createdByDeviceName = QStringLiteral("Counter PC");
  audited.updatedByDeviceId = QStringLiteral("device-2");
  // Replaces the 40 from price() with the id of a row that has not been stored yet, which must
  // survive as well.
  audited.id = kAutoIncrementId;
  cases.push_back({"auditedUnstored", audited});

  CustomerItemPriceList list;
  for (const Case& c : cases) list.append(c.row);
  // Asserted because the loop below uses the list's positions as indexes into cases, and a surplus
  // row would read past its end.
  ASSERT_EQ(list.size(), qsizetype(cases.size()));
  qsizetype at = 0;
  for (const CustomerItemPrice& row : list) {
    SCOPED_TRACE(cases[std::size_t(at)].name);
    expectSameRecord(row, cases[std::size_t(at)].row);
    // The single-field readers must agree with the whole record that iteration gives for the same
    // position.
    EXPECT_EQ(list.customerKey(at), cases[std::size_t(at)].row.customerKey);
    EXPECT_EQ(list.itemId(at), cases[std::size_t(at)].row.itemId);
    EXPECT_EQ(list.price(at), cases[std::size_t(at)].row.price);
    EXPECT_EQ(list.isDeleted(at), cases[std::size_t(at)].row.deleted);
    EXPECT_EQ(list.updatedAt(at), cases[std::size_t(at)].row.updatedAt);
    // The ids in the table all differ, so each one leads to its own row; the upper-case UUID is
    // not taken for another one.
    EXPECT_EQ(list.positionOf(cases[std::size_t(at)].row.priceId), at);
    ++at;
  }
}

TEST(CustomerItemPriceListTest, IdsFindTheirFirstRowThroughAppendsAndReplacements) {
  CustomerItemPriceList list;
  EXPECT_EQ(list.positionOf("a"), -1);
  constexpr int kRows = 2000;  // enough to grow the id table several times
  // Uuid ids (as derived ids are) and ids of other forms, mixed.
  const auto uuidOf = [](int n) { return customerItemPriceId("owner-1", "c1", QString::number(n)); };
  // Even numbers get a text id and odd ones a derived UUID, so both forms share one lookup and
  // neither can hide the other.
  const auto idOf = [&](int n) { return n % 2 == 0 ? QStringLiteral("id-%1").arg(n) : uuidOf(n); };
  for (int n = 0; n < kRows; ++n) {
    list.append(price(idOf(n), "c1", QStringLiteral("i%1").arg(n), n));
    // Eleven rows are in at this point; the remaining 1989 appends have to keep the lookup
    // current.
    if (n == 10) {
      EXPECT_EQ(list.positionOf(idOf(3)), 3);  // made, then kept in step by the appends
    }
  }
  list.append(price(idOf(5), "c9", "i5", -1));  // a second row with an id: the first still answers
  EXPECT_EQ(list.positionOf(idOf(5)), 5);
  list.replace(7, price(idOf(7), "c1", "i7", 70));  // same id, same place
  EXPECT_EQ(list.positionOf(idOf(7)), 7);
  // Row 8 changes its id from "id-8" to "moved", so the lookup has to forget one and learn the
  // other.
  list.replace(8, price("moved", "c1", "i8", 80));  // another id: the old one is gone
  EXPECT_EQ(list.positionOf(idOf(8)), -1);
  EXPECT_EQ(list.positionOf("moved"), 8);
  // Goes over the ids again after the duplicate and the replacements, to show that neither
  // disturbed other rows. Number 8 is left out because its id no longer exists.
  for (int n = 0; n < kRows; ++n) {
    if (n == 8) continue;
    SCOPED_TRACE(n);
    EXPECT_EQ(list.positionOf(idOf(n)), n);
  }
  EXPECT_EQ(list.positionOf(uuidOf(kRows + 1)), -1);
  EXPECT_EQ(list.positionOf("id-unknown"), -1);
}

// The pair c1 and i1 occurs in rows 0, 1 and 3; row 3 is deleted, so the answer is 1. Row 5 has
// the two values the other way round and must not be taken for the same pair.
TEST(CustomerItemPriceListTest, EachPairFindsItsLastLiveRowWithAnItemId) {
  CustomerItemPrice gone = price("p4", "c1", "i1", 4);
  gone.deleted = true;
  const CustomerItemPriceList list{price("p1", "c1", "i1", 1), price("p2", "c1", "i1", 2),
                                   price("p3", "c2", "i1", 3), gone,
                                   price("p5", "c3", "", 5),   price("p6", "i1", "c1", 6)};
  using Pair = CustomerItemPriceList::Pair;
  const QHash<Pair, std::optional<qsizetype>> found =
      list.lastLiveRowsOf({{"c1", "i1"}, {"c2", "i1"}, {"c3", ""}, {"c9", "i1"}, {"c1", "unknown"}});
  // A pair without a live row is still present in the result, with no position. Comparing the
  // whole table would also show a pair that was left out.
  const QHash<Pair, std::optional<qsizetype>> expected{{{"c1", "i1"}, 1},
                                                       {{"c2", "i1"}, 2},
                                                       {{"c3", ""}, std::nullopt},
                                                       {{"c9", "i1"}, std::nullopt},
                                                       {{"c1", "unknown"}, std::nullopt}};
  EXPECT_EQ(found, expected);
}

}  // namespace
