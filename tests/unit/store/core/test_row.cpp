/*
 * Describes the two test collections to the store and compiles the store's operations for them.
 * Each schema is a function-local static, built on first use and then shared, and the schema of
 * TestRow embeds that of TestLine. createTestTables must run on a store before rows of either type
 * are written to it.
 */
#include "unit/store/core/test_row.h"

#include "store/collection_tables.h"
#include "store/store_core_templates.h"

// Empty unless a test sets it; the computed field lineCount of TestRow calls it.
std::function<void(const TestRow&)> testRowEncodeHook;

const RecordSchema<TestLine>& TestLine::schema() {
  static const auto s = RecordSchema<TestLine>()
                            .field("name", &TestLine::name)
                            .field("quantity", &TestLine::quantity, {.readDefault = 0.0})
                            .field("note", &TestLine::note);
  return s;
}

// Binds each member to the name it is stored under. enumCount must follow TestColour: with 3, the
// values 0 to 2 are colours.
const RecordSchema<TestRow>& TestRow::schema() {
  static const auto s = RecordSchema<TestRow>("TestRow", CollectionKind::business)
                            .id(&TestRow::id)
                            .key("rowId", &TestRow::rowId)
                            .owner("ownerUid", &TestRow::ownerUid)
                            .field("label", &TestRow::label, {.indexed = true})
                            .field("amount", &TestRow::amount, {.readDefault = 0.0})
                            .field("price", &TestRow::price)
                            .field("counter", &TestRow::counter)
                            .field("colour", &TestRow::colour, {.indexed = true, .enumCount = 3})
                            .list("lines", &TestRow::lines, TestLine::schema())
                            .createdAt("createdAt", &TestRow::createdAt)
                            .updatedAt("updatedAt", &TestRow::updatedAt)
                            .deletedFlag("deleted", &TestRow::deleted)
                            .field("deletedAt", &TestRow::deletedAt)
                            .auditFields()
                            .computed("lineCount", [](const TestRow& r) {
                              // Calling an empty std::function throws, so it is tested first. The
                              // hook runs in the middle of encoding, before the line count is
                              // returned.
                              if (testRowEncodeHook) testRowEncodeHook(r);
                              return std::int64_t(r.lines.size());
                            });
  return s;
}

// No key is declared, so rows of this collection are told apart by their local id alone.
const RecordSchema<TestEntry>& TestEntry::schema() {
  static const auto s = RecordSchema<TestEntry>("TestEntry")
                            .id(&TestEntry::id)
                            .owner("ownerUid", &TestEntry::ownerUid)
                            .field("text", &TestEntry::text);
  return s;
}

void createTestTables(StoreCore& store) {
  // Both tables are created inside a single write call on the database.
  store.database().write([&] { createTables(store.database(), TypeList<TestRow, TestEntry>{}); });
}

// The store's operations over the test collections, compiled here once for every test.
MEROVANE_STORE_OPERATIONS(template, TestRow)
MEROVANE_STORE_OPERATIONS(template, TestEntry)
