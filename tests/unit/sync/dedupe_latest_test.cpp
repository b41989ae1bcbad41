/*
 * Checks which records TableGateway::_dedupeLatest keeps when a key occurs more than once, and in
 * which order. Each record carries a tag, so the lists of tags show both the choice and the order.
 */
#include "sync/table_gateway.h"

#include <gtest/gtest.h>

namespace {

struct Version {
  QString key;
  DateTime updatedAt;
  int tag;
};

QList<int> dedupe(const QList<Version>& records) {
  QList<int> tags;
  for (const Version& v : TableGateway::_dedupeLatest(
           records, [](const Version& v) { return v.key; }, [](const Version& v) { return v.updatedAt; }))
    tags.append(v.tag);
  return tags;
}

TEST(BackendRows, DedupeKeepsTheNewestPerKeyInFirstAppearanceOrder) {
  const DateTime ten = DateTime::local(2024, 3, 5, 10);
  const DateTime nine = DateTime::local(2024, 3, 5, 9);
  const DateTime tenPlus1us = ten.addMicroseconds(1);
  // A winner takes the place where its key first appeared: with A at nine, B at ten and A at ten,
  // the third record replaces the first and the result is 3, 2.
  const struct {
    const char* name;
    QList<Version> records;
    QList<int> kept;
  } cases[] = {
      {"empty", {}, {}},
      {"one", {{"A", ten, 1}}, {1}},
      {"equal instants: the later wins, in the first place", {{"A", ten, 1}, {"B", ten, 2}, {"A", ten, 3}}, {3, 2}},
      {"an older update never replaces", {{"A", ten, 1}, {"A", nine, 2}}, {1}},
      {"a newer update replaces", {{"A", nine, 1}, {"B", ten, 2}, {"A", ten, 3}}, {3, 2}},
      {"microseconds count", {{"A", tenPlus1us, 1}, {"A", ten, 2}}, {1}},
      {"keys are exact text", {{"A", ten, 1}, {"a", ten, 2}, {" A", ten, 3}}, {1, 2, 3}},
      {"a local and a UTC value of one instant are equal", {{"A", ten, 1}, {"A", ten.toUtc(), 2}}, {2}},
  };
  for (const auto& c : cases) EXPECT_EQ(dedupe(c.records), c.kept) << c.name;
}

}  // namespace
