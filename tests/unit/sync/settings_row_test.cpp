// Reading a received settings row, and the times that decide which side's settings win.

#include "sync/row_values.h"
#include "sync/settings_exchange.h"
#include "sync/settings_row.h"
#include "unit/sync/sample_records.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

// Differs from the "Shop" that fullRow() writes, so a name equal to this one can only have come
// from the fallback.
const QString kDefaultName = QStringLiteral("Merovane");

// A valid row that tests spoil one column at a time. It is built through settingsToMap, and its
// lock has a hash, a salt and the enabled flag, so it reads back as on until one of them is
// spoiled.
QJsonObject fullRow() {
  UserSettingsValues v;
  v.appName = QStringLiteral("Shop");
  v.appLockHash = QStringLiteral("h");
  v.appLockSalt = QStringLiteral("s");
  v.appLockIterations = 20000;
  v.appLockEnabled = true;
  return SettingsRow::settingsToMap(QStringLiteral("o1"), v, DateTime::utc(2026, 5, 1));
}

// Keeps only the values; a check on the row's updatedAt has to call settingsFromMap itself.
UserSettingsValues read(const QJsonObject& row) { return SettingsRow::settingsFromMap(row, kDefaultName).values; }

// Since the rest of the row is valid, a throw comes from the one replaced column. Nothing is
// converted: the text "5" is no percentage, and 1.5 is neither rounded nor cut to a tab number.
TEST(SettingsRowRead, AColumnOfTheWrongTypeFailsTheWholeRow) {
  const struct {
    const char* column;
    QJsonValue value;
  } damaged[] = {
      {"tax_enabled", QStringLiteral("true")},
      {"tax_percentage", QStringLiteral("5")},
      {"default_sale_tab", 1.5},
      {"default_sale_tab", QStringLiteral("1")},
      {"stamp_url", 7},
      {"app_name", false},
      {"app_lock_iterations", 2.5},
      {"app_lock_updated_at", 1700000000},
      {"ledger_view_mode", QJsonArray{}},
      {"english_font", QJsonObject{}},
  };
  for (const auto& d : damaged) {
    SCOPED_TRACE(d.column);
    EXPECT_THROW(read(with(fullRow(), QString::fromLatin1(d.column), d.value)), RowDecodeError);
  }
}

TEST(SettingsRowRead, MissingAndLooseValuesReadAsTheirDefaults) {
  const UserSettingsValues empty = read(QJsonObject{});
  EXPECT_EQ(empty.appName, kDefaultName);
  EXPECT_EQ(empty.inventoryLedgerViewMode, "detail");
  EXPECT_EQ(empty.appLockKdf, SettingsRow::kDefaultLockKdf);
  EXPECT_EQ(empty.appLockIterations, SettingsRow::kDefaultLockIterations);
  EXPECT_EQ(read(with(QJsonObject{}, "app_name", QJsonValue::Null)).appName, kDefaultName);
  // QString() becomes a JSON string of length zero, not a JSON null, so the column counts as
  // present and the default name stays out.
  EXPECT_EQ(read(with(QJsonObject{}, "app_name", QString())).appName, QString()) << "an empty name stays empty";

  // The option flags take the boolean true or the text "true", anything else is false.
  EXPECT_TRUE(read(with(QJsonObject{}, "sales_agents", QStringLiteral("true"))).salesAgents);
  EXPECT_TRUE(read(with(QJsonObject{}, "sales_agents", true)).salesAgents);
  EXPECT_FALSE(read(with(QJsonObject{}, "sales_agents", QStringLiteral("TRUE"))).salesAgents);
  // Unlike tax_enabled, which throws on the text "true", these flags never fail the row here: the
  // number 1 simply reads as off.
  EXPECT_FALSE(read(with(QJsonObject{}, "sales_agents", 1)).salesAgents);

  // A ledger_view_mode that is not null wins over inventory_ledger_view_mode, and its outer spaces
  // are trimmed: " summary " beats "detail" and reads as "summary".
  QJsonObject ledger{{"ledger_view_mode", " summary "}, {"inventory_ledger_view_mode", "detail"}};
  EXPECT_EQ(read(ledger).inventoryLedgerViewMode, "summary");
  ledger["ledger_view_mode"] = QJsonValue::Null;
  EXPECT_EQ(read(ledger).inventoryLedgerViewMode, "detail");

  EXPECT_TRUE(read(fullRow()).appLockEnabled);
  EXPECT_FALSE(read(with(fullRow(), "app_lock_hash", QString())).appLockEnabled)
      << "a lock without a verifier could never be opened: it reads as off";
  // A time that can't be parsed leaves updatedAt unset and the row still reads, whereas a number
  // in app_lock_updated_at fails it.
  EXPECT_FALSE(SettingsRow::settingsFromMap(with(fullRow(), "updated_at", "yesterday"), kDefaultName).updatedAt);
}

// The comparison is strict and must keep microseconds: no local time or one equal to the cursor
// sends nothing, while a single microsecond later is enough.
TEST(SettingsRowTimes, ABuildThatSentByTimeSendsALocalChangeNewerThanItsCursor) {
  const DateTime since = DateTime::utc(2026, 5, 1, 12);
  const DateTime after = since.addMicroseconds(1);
  const std::optional<DateTime> none;

  EXPECT_FALSE(SettingsExchange::pushDue(none, since));
  EXPECT_FALSE(SettingsExchange::pushDue(since, since));
  EXPECT_TRUE(SettingsExchange::pushDue(after, since));
}

// The bound is inclusive: with change_xid 500, cursors "400" and "500" apply the row and "501"
// skips it. An empty cursor or a row without change_xid applies too, but an unsent local change
// overrides them all, even on a pull from the start.
TEST(SettingsRowOrder, ARowCommittedSinceThePreviousPullIsAppliedUnlessALocalChangeIsUnsent) {
  const QJsonObject ordered{{QStringLiteral("change_xid"), 500}};
  const QJsonObject unordered{};
  const struct {
    const char* name;
    QJsonObject row;
    const char* pulledFrom;
    bool localUnsent;
    bool applied;
  } cases[] = {
      {"committed after the cursor", ordered, "400", false, true},
      {"committed at the cursor", ordered, "500", false, true},
      {"committed before the cursor", ordered, "501", false, false},
      {"a pull from the start", ordered, "", false, true},
      {"a row without its commit order", unordered, "400", false, true},
      {"a local change still unsent", ordered, "400", true, false},
      {"a local change unsent, pull from the start", ordered, "", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SettingsExchange::applyDue(c.row, QString::fromLatin1(c.pulledFrom), c.localUnsent), c.applied);
  }
}

}  // namespace
