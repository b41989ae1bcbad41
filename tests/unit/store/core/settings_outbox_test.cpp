/*
 * Checks two parts of the local store: settings, found by exact key whichever owner is bound, and
 * an outbox of business commands, which are queued and listed for the bound owner. Outbox tests
 * build commands with the row helper, queue them, and then look at replay order, lookup by touched
 * entity and marking as synced or conflicted. Queuing and listing need an owner, while marking
 * goes by command id alone and works without one.
 */
#include "common/temp_store.h"
#include "base/errors.h"
#include "records/app_setting.h"
#include "records/business_mutation_outbox.h"

#include <algorithm>

namespace {

class SettingsStoreTest : public TempStoreTest {};

TEST_F(SettingsStoreTest, SaveLoadRemoveByExactKeyIndependentOfTheOwner) {
  auto& s = store();
  s.saveAppSetting("offline_mode", "x");
  s.saveAppSetting("offline_mode", "y");
  EXPECT_EQ(s.loadAppSetting("offline_mode"), QStringLiteral("y"));
  EXPECT_EQ(s.loadAppSettingsWithPrefix("offline_mode").size(), 1);  // one row per key
  EXPECT_FALSE(s.loadAppSetting("Offline_mode").has_value());        // keys compare with case
  EXPECT_FALSE(s.loadAppSetting("never").has_value());
  s.saveAppSetting("empty", "");
  EXPECT_EQ(s.loadAppSetting("empty"), QStringLiteral(""));
  s.saveAppSetting("", "empty key");
  EXPECT_EQ(s.loadAppSetting(""), QStringLiteral("empty key"));

  // Binding an owner and releasing it again must leave the settings readable.
  s.setScope(QStringLiteral("owner"));
  s.setScope(std::nullopt);
  EXPECT_EQ(s.loadAppSetting("offline_mode"), QStringLiteral("y"));

  // The second call removes a key that is already gone, which must pass without an error.
  s.removeAppSetting("offline_mode");
  s.removeAppSetting("offline_mode");
  EXPECT_FALSE(s.loadAppSetting("offline_mode").has_value());
}

// A user's setting is an ordinary one under a composed key: "settings_", the user id, "_" and the
// name, so u1 with tax_enabled becomes settings_u1_tax_enabled and can be read either way.
TEST_F(SettingsStoreTest, PerUserKeys) {
  auto& s = store();
  s.saveUserSetting("u1", "tax_enabled", "true");
  EXPECT_EQ(s.loadAppSetting("settings_u1_tax_enabled"), QStringLiteral("true"));
  EXPECT_EQ(s.loadUserSetting("u1", "tax_enabled"), QStringLiteral("true"));
  s.saveUserSetting("", "app_name", "Shop");
  EXPECT_EQ(s.loadAppSetting("settings__app_name"), QStringLiteral("Shop"));
  s.saveUserSetting(" u1 ", "app_name", "Spaced");  // the user id is used exactly as given
  EXPECT_EQ(s.loadAppSetting("settings_ u1 _app_name"), QStringLiteral("Spaced"));

  // Only one key starts with this prefix: the one saved for " u1 " has a space after "settings_",
  // and so stays out.
  const auto rows = s.loadAppSettingsWithPrefix("settings_u1_");
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0].key, "settings_u1_tax_enabled");
}

class OutboxStoreTest : public TempStoreTest {
protected:
  // Builds an unsaved command. The owner given here does not last, as queuing stamps the bound
  // owner over it, and createdAt is set because replay order depends on it. Without a uuid the
  // command keeps the id it was constructed with.
  BusinessMutationOutbox row(const QString& type, const QString& touched, const DateTime& createdAt,
                             const QString& uuid = QString()) {
    BusinessMutationOutbox r({.actorUid = "actor",
                              .baseRevisionsJson = "{}",
                              .commandType = type,
                              .deviceId = "device_1",
                              .ownerUid = "ignored",
                              .touchedEntitiesJson = touched,
                              .lastAttemptAt = std::nullopt,
                              .syncedAt = std::nullopt});
    r.createdAt = createdAt;
    if (!uuid.isEmpty()) r.commandUuid = uuid;
    return r;
  }
  const DateTime t0 = DateTime::local(2024, 5, 1, 9, 0);
};

// A queued command is found again by its id: one that is empty or blank is refused and nothing is
// queued. (A setting, by contrast, may have any key.)
TEST_F(OutboxStoreTest, ACommandWithoutAnIdIsRefused) {
  auto& s = storeFor(QStringLiteral("owner"));
  // The last one is a zero-width space, which Qt's trimmed() does not remove, so a check built on
  // trimming alone would let it through.
  for (const QString& uuid : {QString(), QStringLiteral("  "), QStringLiteral("\u200B")}) {
    SCOPED_TRACE(uuid.toStdString());
    auto command = row("sale.save", "[\"S1\"]", t0);
    // Assigned directly because row ignores an empty uuid.
    command.commandUuid = uuid;
    try {
      s.upsertBusinessMutation(command);
      // Records the failure and lets the loop go on to the next id, where FAIL would leave the
      // test.
      ADD_FAILURE() << "the command was queued";
    } catch (const StoreError& e) {
      EXPECT_EQ(e.message(), R"(BusinessMutationOutbox: a record needs a non-blank "commandUuid")");
    }
  }
  // Spaces around an otherwise good id are refused as well, not trimmed.
  auto spaced = row("sale.save", "[\"S1\"]", t0, " c1 ");
  EXPECT_THROW(s.upsertBusinessMutation(spaced), StoreError);
  EXPECT_TRUE(s.loadOpenBusinessMutations().isEmpty());
}

// Open commands come by creation time, then by id: aaaa and bbbb share t0 and are ordered by id,
// while 0001 comes last for being one microsecond later, although its id sorts first.
TEST_F(OutboxStoreTest, OpenRowsInReplayOrder) {
  auto& s = storeFor(QStringLiteral("owner"));
  auto b = row("sale.save", "[]", t0, "bbbb");
  auto a = row("sale.save", "[]", t0, "aaaa");
  auto conflicted = row("sale.save", "[]", t0.addSeconds(-60), "0000");
  conflicted.status = BusinessMutationStatus::conflicted;
  auto later = row("sale.save", "[]", t0.addMicroseconds(1), "0001");
  // Queued in an order unlike the expected one, so insertion order cannot pass for replay order.
  for (auto* r : {&b, &later, &conflicted, &a}) s.upsertBusinessMutation(*r);
  EXPECT_EQ(a.ownerUid, "owner");

  s.setScope(QStringLiteral("other"));
  // Created before all the others, so it would head the list if commands of another owner were let
  // in.
  auto foreign = row("sale.save", "[]", t0.addSeconds(-100));
  s.upsertBusinessMutation(foreign);
  s.setScope(QStringLiteral("owner"));

  const auto open = s.loadOpenBusinessMutations();
  QStringList uuids;
  for (const auto& r : open) uuids << r.commandUuid;
  EXPECT_EQ(uuids, (QStringList{"aaaa", "bbbb", "0001"}));
}

// Each decoy was created before the row that should be found, so a looser match would return it
// first: u1 holds a longer key, u3 has another command type, and u4 has text that is not JSON.
TEST_F(OutboxStoreTest, TouchedEntityLookupComparesParsedKeysExactly) {
  auto& s = storeFor(QStringLiteral("owner"));
  auto longer = row("sale.save", R"(["sale:abc-1"])", t0, "u1");
  auto exact = row("sale.save", R"(["customer:c1", "sale:abc"])", t0.addSeconds(1), "u2");
  auto otherType = row("payment.save", R"(["sale:abc"])", t0.addSeconds(-5), "u3");
  auto notJson = row("sale.save", "sale:abc", t0.addSeconds(-9), "u4");
  for (auto* r : {&longer, &exact, &otherType, &notJson}) s.upsertBusinessMutation(*r);

  // "sale:abc" occurs inside "sale:abc-1" as text, but it is not that key.
  EXPECT_EQ(s.loadOpenBusinessMutationForTouchedEntity(" sale.save ", " sale:abc ")->commandUuid, "u2");
  EXPECT_EQ(s.loadOpenBusinessMutationForTouchedEntity("sale.save", "sale:abc-1")->commandUuid, "u1");
  // The start of a stored key is not a match either.
  EXPECT_FALSE(s.loadOpenBusinessMutationForTouchedEntity("sale.save", "sale:ab").has_value());

  s.setScope(std::nullopt);  // blank arguments answer none without needing an owner
  EXPECT_FALSE(s.loadOpenBusinessMutationForTouchedEntity("sale.save", "  ").has_value());
  EXPECT_FALSE(s.loadOpenBusinessMutationForTouchedEntity("", "sale:abc").has_value());
  // With both arguments filled in, the lookup does need an owner, which shows that blank arguments
  // are dealt with before the owner is asked for.
  EXPECT_THROW(s.loadOpenBusinessMutationForTouchedEntity("sale.save", "sale:abc"), StateError);
  auto r = row("x", "[]", t0);
  EXPECT_THROW(s.upsertBusinessMutation(r), StateError);
}

// Two commands of different owners are queued, then marked with no owner bound.
TEST_F(OutboxStoreTest, MarkingWorksAcrossOwnersAndWritesNothingWithoutRows) {
  auto& s = storeFor(QStringLiteral("other"));
  auto foreign = row("sale.save", "[]", t0, "f1");
  s.upsertBusinessMutation(foreign);
  s.setScope(QStringLiteral("owner"));
  auto mine = row("sale.save", "[]", t0, "m1");
  mine.errorMessage = QStringLiteral("old error");
  s.upsertBusinessMutation(mine);
  s.setScope(std::nullopt);

  const DateTime now = DateTime::local(2024, 6, 1, 12, 0, 0, 0, 42);
  // Fixed so that the times written by the marks can be compared exactly, down to the microsecond.
  Clock::setFixed(now);
  const int before = s.database().writeTransactionCount();
  // An empty list and unknown ids find no rows, so these three calls must not open a write
  // transaction.
  s.markBusinessMutationsSynced({});
  s.markBusinessMutationsSynced({"missing"});
  s.markBusinessMutationConflicted("missing", "nope");
  EXPECT_EQ(s.database().writeTransactionCount(), before);

  // The unknown id is skipped, and the two rows found are written in a single transaction.
  s.markBusinessMutationsSynced({"f1", "missing", "m1"});
  EXPECT_EQ(s.database().writeTransactionCount(), before + 1);
  const auto f1 = s.getByKey<BusinessMutationOutbox>("f1");
  EXPECT_EQ(f1->status, BusinessMutationStatus::synced);
  EXPECT_EQ(f1->ownerUid, "other");
  EXPECT_EQ(f1->syncedAt->microsecondsSinceEpoch(), now.microsecondsSinceEpoch());
  EXPECT_EQ(f1->updatedAt, now);
  // Marking as synced clears the error left by an earlier attempt.
  EXPECT_EQ(s.getByKey<BusinessMutationOutbox>("m1")->errorMessage, "");

  // The clock still stands at now, so the attempt time equals it.
  s.markBusinessMutationConflicted("m1", "Refused: stock");
  const auto m1 = s.getByKey<BusinessMutationOutbox>("m1");
  EXPECT_EQ(m1->status, BusinessMutationStatus::conflicted);
  EXPECT_EQ(m1->errorMessage, "Refused: stock");
  EXPECT_EQ(m1->lastAttemptAt, now);
  EXPECT_EQ(m1->syncedAt, now);  // kept from the earlier mark
}

// Fields that row leaves unset must come back with their defaults, such as "{}" for the payload,
// and a missing attempt time must stay missing. The status is stored as a number, and the closing
// query finds the synced row by 1.
TEST_F(OutboxStoreTest, RowsReadBackWithTheirDefaults) {
  auto& s = storeFor(QStringLiteral("owner"));
  auto r = row("sale.save", R"(["sale:1"])", t0, "u1");
  r.status = BusinessMutationStatus::synced;
  s.upsertBusinessMutation(r);
  const auto back = s.getByKey<BusinessMutationOutbox>("u1");
  EXPECT_EQ(back->payloadJson, "{}");
  EXPECT_EQ(back->touchedEntitiesJson, R"(["sale:1"])");
  EXPECT_FALSE(back->lastAttemptAt.has_value());
  EXPECT_EQ(back->createdAt, t0);
  EXPECT_EQ(toString(back->status), "BusinessMutationStatus.synced");
  // The stored isOpen flag follows the status and is only ever written.
  EXPECT_EQ(s.findAll<BusinessMutationOutbox>({Filter::equals("status", std::int64_t(1))}).size(), 1);
}

}  // namespace
