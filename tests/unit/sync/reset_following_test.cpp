// Following a reset made on another device: when it wipes, what it wipes, and that it wipes once.

#include "common/temp_store.h"
#include "records/business_mutation_outbox.h"
#include "records/party.h"
#include "sync/reset_following.h"
#include "sync/sync_keys.h"

#include <gtest/gtest.h>

namespace {

// The marker times in this file are offsets from this fixed instant, so no result depends on the
// clock or time zone of the machine running the tests.
const DateTime kSince = DateTime::utc(2026, 6, 1, 12);

ResetMarker marker(const char* order, const DateTime& at) { return ResetMarker{QString::fromLatin1(order), at}; }

// The decision takes everything as arguments and needs no store, so a table covers it. A marker is
// compared by its order text, not by its time: order 9 is followed after 7 was seen although its
// instant is the earlier one.
TEST(ResetFollowingDecision, AResetIsFollowedOnlyWhenItsMarkerDiffersFromTheOneSeen) {
  const DateTime before = kSince.addSeconds(-1);
  const DateTime after = kSince.addSeconds(1);
  const std::optional<ResetMarker> none;
  // Not the same as the empty QString() in other rows. No value means the account's marker was
  // never read here; empty text means it was read and held no reset. With marker 7 the first gives
  // false and the second true.
  const std::optional<QString> neverMet;
  const std::optional<DateTime> noLegacy;
  const struct {
    const char* name;
    // Overrides the comparison: marker 7 against seen 5 would be followed, but not by the sync
    // that made the reset.
    bool resetDone;
    std::optional<ResetMarker> remote;
    std::optional<QString> seen;
    // Decides when no seen order exists. Against a marker at kSince + 1 s, a followed instant of
    // kSince - 1 s gives true and an equal one gives false.
    std::optional<DateTime> legacyFollowed;
    bool follows;
  } cases[] = {
      {"no reset recorded", false, none, QString(), noLegacy, false},
      {"this sync carried the reset out", true, marker("7", after), QString("5"), noLegacy, false},
      {"the reset seen last", false, marker("7", after), QString("7"), noLegacy, false},
      {"a reset after none was seen", false, marker("7", after), QString(), noLegacy, true},
      {"a reset after another one was seen", false, marker("9", before), QString("7"), noLegacy, true},
      {"first meeting the account: taken as seen", false, marker("7", after), neverMet, noLegacy, false},
      {"an older build followed an earlier reset", false, marker("7", after), neverMet, before, true},
      {"an older build followed this reset", false, marker("7", after), neverMet, after, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ResetFollowing::mustFollow(c.resetDone, c.remote, c.seen, c.legacyFollowed), c.follows);
  }
}

// Neither helper puts the owner into the record, so storeFor(owner) has to run before the write.
class ResetFollowingStore : public TempStoreTest {
protected:
  void putParty(const QString& owner, const QString& id) {
    storeFor(owner);
    QList<Party> rows{Party::create(QStringLiteral("Party ") + id, QString(), id)};
    store().saveParties(rows);
  }
  void putOutboxRow(const QString& owner, const QString& uuid) {
    storeFor(owner);
    BusinessMutationOutbox row;
    row.commandUuid = uuid;
    row.commandType = QStringLiteral("party.create");
    row.payloadJson = QStringLiteral("{}");
    store().upsertBusinessMutation(row);
  }
};

// The steps build on each other: each call leaves a seen order that the next one is judged by, so
// they cannot be reordered.
TEST_F(ResetFollowingStore, FollowingWipesTheOwnersDataOnceAndNothingElse) {
  putParty("A", "pa");
  putParty("B", "pb");
  putOutboxRow("A", "ua");
  putOutboxRow("B", "ub");
  store().saveUserSetting("A", "app_name", "A's shop");
  store().saveUserSetting("B", "app_name", "B's shop");
  store().saveAppSetting(sync_keys::cursor("A"), kSince.toUtcIso8601String());
  store().saveAppSetting(sync_keys::baselineDone("A"), "true");
  store().saveAppSetting(sync_keys::cursor("B"), kSince.toUtcIso8601String());
  store().saveAppSetting("device_id", "device-1");
  ResetFollowing following(store());
  // This device last read the account's marker before any reset.
  store().saveAppSetting(sync_keys::resetSeen("A"), QString());
  const ResetMarker remote = marker("41", kSince.addSeconds(5));

  EXPECT_TRUE(following.followRemoteReset("A", false, remote));
  EXPECT_FALSE(store().getByKey<Party>("pa"));
  EXPECT_TRUE(store().getByKey<Party>("pb"));
  QStringList uuids;
  // The empty filter also returns B's rows, so one comparison shows that ua is gone and ub stayed.
  for (const auto& row : store().findAll<BusinessMutationOutbox>({})) uuids << row.commandUuid;
  EXPECT_EQ(uuids, QStringList{"ub"});
  EXPECT_FALSE(store().loadUserSetting("A", "app_name"));
  EXPECT_EQ(store().loadUserSetting("B", "app_name"), "B's shop");
  EXPECT_FALSE(store().loadAppSetting(sync_keys::cursor("A")));
  EXPECT_FALSE(store().loadAppSetting(sync_keys::baselineDone("A")));
  EXPECT_TRUE(store().loadAppSetting(sync_keys::cursor("B")));
  EXPECT_EQ(store().loadAppSetting("device_id"), "device-1");
  // This key has to hold 41 after the wipe. Left at empty text, the same marker would be followed
  // again below and take pa-new with it.
  EXPECT_EQ(store().loadAppSetting(sync_keys::resetSeen("A")), "41");

  // The next sync is a full pull: the same reset is not followed again, and rows written since
  // then stay.
  putParty("A", "pa-new");
  EXPECT_FALSE(following.followRemoteReset("A", false, remote));
  EXPECT_TRUE(store().getByKey<Party>("pa-new"));

  // A reset this device carried out itself is not followed; a later one elsewhere is.
  EXPECT_FALSE(following.followRemoteReset("A", true, marker("57", kSince.addSeconds(10))));
  // 63 differs from both 41 and 57, so a wipe is due whichever of them is held as seen.
  EXPECT_TRUE(following.followRemoteReset("A", false, marker("63", kSince.addSeconds(20))));
  EXPECT_FALSE(store().getByKey<Party>("pa-new"));

  // Books that first meet the account (new here, or just connected to it) are never wiped by a
  // reset made before.
  following.forgetSeen("A");
  putParty("A", "pa-newer");
  // The same marker that wiped the books a moment ago now changes nothing, because forgetSeen
  // leaves no seen order at all rather than an empty one.
  EXPECT_FALSE(following.followRemoteReset("A", false, marker("63", kSince.addSeconds(20))));
  EXPECT_TRUE(store().getByKey<Party>("pa-newer"));
}

}  // namespace
