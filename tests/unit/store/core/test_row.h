#pragma once

#include "base/date_time.h"
#include "records/record_schema.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

// A small synchronised record used only by the store tests, with the shapes the real records
// have: key, owner, soft-delete pair, update time, a NaN-able number, an enumeration, an
// optional date and an embedded list.
enum class TestColour { red, green, blue };

struct TestLine {
  QString name;
  double quantity = 0;
  std::optional<QString> note;
  static const RecordSchema<TestLine>& schema();
};

struct TestRow : AuditedRecord {
  std::int64_t id = kAutoIncrementId;
  QString rowId;
  QString ownerUid;
  QString label;
  double amount = 0;
  double price = 0;
  std::int64_t counter = 0;
  TestColour colour = TestColour::red;
  QList<TestLine> lines;
  DateTime createdAt;
  DateTime updatedAt;
  bool deleted = false;
  std::optional<DateTime> deletedAt;

  static const RecordSchema<TestRow>& schema();
};

// Called for every TestRow as it is encoded for a write (crash test).
extern std::function<void(const TestRow&)> testRowEncodeHook;

// A collection without a business key, written by local id.
struct TestEntry {
  std::int64_t id = kAutoIncrementId;
  QString ownerUid;
  QString text;
  static const RecordSchema<TestEntry>& schema();
};

class StoreCore;

// Creates the tables of the test collections (TestRow, TestEntry) in the store's database,
// opening it. The application's own collections do not include them.
void createTestTables(StoreCore& store);
