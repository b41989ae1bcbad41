// Following a reset made on another device: when it wipes, what it wipes, and that it wipes once.

#include "common/temp_store.h"
#include "records/business_mutation_outbox.h"
#include "records/party.h"
#include "sync/reset_following.h"
#include "sync/sync_keys.h"

#include <gtest/gtest.h>

namespace {

const DateTime kSince = DateTime::utc(2026, 6, 1, 12);

TEST(ResetFollowingDecision, AResetIsFollowedOnlyWhenNewerThanTheCursorAndNotYetFollowed) {
  const DateTime before = kSince.addSeconds(-1);
  const DateTime after = kSince.addSeconds(1);
  const DateTime epoch = DateTime::utc(2020);
  const std::optional<DateTime> none;
  const struct {
    const char* name;
    bool resetDone;
    std::optional<DateTime> remote;
    DateTime since;
    std::optional<DateTime> followed;
    bool clearsBySpecRule;
    bool follows;
  } cases[] = {
      {"no reset recorded", false, none, kSince, none, false, false},
      {"this sync carried the reset out", true, after, kSince, none, false, false},
      {"reset before the cursor", false, before, kSince, none, false, false},
      {"reset at the cursor", false, kSince, kSince, none, false, false},
      {"reset after the cursor, never followed", false, after, kSince, none, true, true},
      {"reset after the cursor, an older one followed", false, after, kSince, before, true, true},
      {"reset after the cursor, already followed", false, after, kSince, after, true, false},
      {"full pull after following the reset", false, before, epoch, before, true, false},
      {"full pull, reset never followed", false, before, epoch, none, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ResetFollowing::resetRequiresLocalClear(c.resetDone, c.remote, c.since), c.clearsBySpecRule);
    EXPECT_EQ(ResetFollowing::mustFollow(c.resetDone, c.remote, c.since, c.followed), c.follows);
  }
}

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
  const DateTime remote = kSince.addSeconds(5);

  EXPECT_TRUE(following.followRemoteReset("A", false, remote, kSince));
  EXPECT_FALSE(store().getByKey<Party>("pa"));
  EXPECT_TRUE(store().getByKey<Party>("pb"));
  QStringList uuids;
  for (const auto& row : store().findAll<BusinessMutationOutbox>({})) uuids << row.commandUuid;
  EXPECT_EQ(uuids, QStringList{"ub"});
  EXPECT_FALSE(store().loadUserSetting("A", "app_name"));
  EXPECT_EQ(store().loadUserSetting("B", "app_name"), "B's shop");
  EXPECT_FALSE(store().loadAppSetting(sync_keys::cursor("A")));
  EXPECT_FALSE(store().loadAppSetting(sync_keys::baselineDone("A")));
  EXPECT_TRUE(store().loadAppSetting(sync_keys::cursor("B")));
  EXPECT_EQ(store().loadAppSetting("device_id"), "device-1");
  EXPECT_EQ(following.followedAt("A"), remote);

  // The next sync is a full pull from 2020: the same reset is not followed again, and rows
  // written since then stay.
  putParty("A", "pa-new");
  EXPECT_FALSE(following.followRemoteReset("A", false, remote, DateTime::utc(2020)));
  EXPECT_TRUE(store().getByKey<Party>("pa-new"));

  // A reset this device carried out itself is not followed; a later one elsewhere is.
  EXPECT_FALSE(following.followRemoteReset("A", true, remote.addSeconds(10), kSince));
  EXPECT_TRUE(following.followRemoteReset("A", false, remote.addSeconds(20), kSince));
  EXPECT_FALSE(store().getByKey<Party>("pa-new"));
}

}  // namespace
