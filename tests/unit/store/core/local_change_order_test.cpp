// This device's order of changes: which writes enter a row to be sent, and that forgetting what
// was sent keeps a row changed again meanwhile.

#include "base/ids.h"
#include "common/plain_layout.h"
#include "common/stored_rows.h"
#include "common/temp_store.h"
#include "records/party.h"
#include "store/local_layout.h"
#include "store/pulled_rows_scope.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace {

class LocalChangeOrder : public TempStoreTest {
protected:
  QStringList unsent() {
    QStringList ids;
    for (const Party& party : store().loadAllPartiesForSync(SyncRowSelection::unsentUpTo(store().localChangeMark())))
      ids.append(party.partyId);
    ids.sort();
    return ids;
  }
  Party party(const QString& id, const DateTime& updatedAt) {
    Party row = Party::create(QStringLiteral("Party ") + id, QString(), id);
    row.updatedAt = updatedAt;
    return row;
  }
};

TEST_F(LocalChangeOrder, LocalWritesAreEnteredWhateverTheirTimesAndPulledRowsAreNot) {
  storeFor("A");
  const DateTime t = DateTime::utc(2026, 6, 1, 12);

  Party edited = party("pa-edit", t);
  store().upsertParty(edited);
  QList<Party> merged{party("pa-merge", t.addSeconds(-3600))};  // a clock set back
  store().saveParties(merged);
  {
    const PulledRowsScope pulled(store());
    QList<Party> fromBackend{party("pa-pulled", t.addSeconds(3600))};
    store().saveParties(fromBackend);
  }
  EXPECT_EQ(unsent(), (QStringList{"pa-edit", "pa-merge"}));

  // Sent: forgotten up to the mark read with the rows.
  const std::int64_t mark = store().localChangeMark();
  store().forgetSentChanges<Party>({"pa-edit", "pa-merge"}, mark);
  EXPECT_EQ(unsent(), QStringList());

  // A write that gives no new update time is no change to send; one that does is, even earlier.
  QList<Party> same{party("pa-pulled", t.addSeconds(3600))};
  store().saveParties(same);
  EXPECT_EQ(unsent(), QStringList());
  Party again = *store().getByKey<Party>("pa-edit");
  again.name = QStringLiteral("Renamed");
  store().upsertParty(again);
  EXPECT_EQ(unsent(), QStringList{"pa-edit"});
}

TEST_F(LocalChangeOrder, ARowChangedAgainAfterTheMarkStaysToBeSent) {
  storeFor("A");
  Party row = party("pa", DateTime::utc(2026, 6, 1, 12));
  store().upsertParty(row);
  const std::int64_t mark = store().localChangeMark();
  // Changed while its first version was on its way.
  store().upsertParty(row);
  store().forgetSentChanges<Party>({"pa"}, mark);
  EXPECT_EQ(unsent(), QStringList{"pa"});
  // Another owner's rows are not this owner's to send.
  storeFor("B");
  EXPECT_EQ(unsent(), QStringList());
}


TEST_F(LocalChangeOrder, AFileOfTheLayoutBeforeKeepsEveryEntryItsNumberAndTheCounter) {
  storeFor("A");
  const DateTime t = DateTime::utc(2026, 6, 1, 12);
  // Keys in the form the application makes ids in, and keys in every other form, which are kept
  // as their text: an upper-case id, one a character short, one with a blank.
  const QString made = newId();
  const QStringList keys{made, newId(), QStringLiteral("pa-edit"), made.toUpper(), made.left(35),
                         QStringLiteral("pa one")};
  for (const QString& key : keys) {
    Party row = party(key, t);
    store().upsertParty(row);
  }
  // Sent and forgotten; one is changed again after the mark and stays.
  const std::int64_t sentMark = store().localChangeMark();
  Party again = party(keys[1], t.addSeconds(60));
  store().upsertParty(again);
  store().forgetSentChanges<Party>({keys[0], keys[1], keys[2]}, sentMark);
  const QStringList before = unsent();
  const std::int64_t mark = store().localChangeMark();
  ASSERT_EQ(before.size(), 4);
  ASSERT_EQ(mark, 7);
  reopen();
  const std::string newForm = stored_rows::firstAnswerOf(databasePath(), "SELECT sql FROM sqlite_master WHERE name = 'LocalChange'");
  EXPECT_NE(newForm.find("WITHOUT ROWID"), std::string::npos) << newForm;

  rewriteInEarlierLayout(databasePath(), 8);
  ASSERT_EQ(stored_rows::firstAnswerOf(databasePath(), "PRAGMA user_version"), "8");
  ASSERT_EQ(stored_rows::firstAnswerOf(databasePath(), "SELECT count(*) FROM LocalChange"), "4");
  ASSERT_EQ(stored_rows::firstAnswerOf(databasePath(), "SELECT seq FROM sqlite_sequence WHERE name = 'LocalChange'"), "7");

  storeFor("A");
  EXPECT_EQ(unsent(), before);
  EXPECT_EQ(store().localChangeMark(), mark);
  // The counter goes on from where it was; a row entered now is found with the others.
  Party later = party(keys[0], t.addSeconds(120));
  store().upsertParty(later);
  EXPECT_EQ(store().localChangeMark(), mark + 1);
  QStringList withLater = before;
  withLater.append(keys[0]);
  withLater.sort();
  EXPECT_EQ(unsent(), withLater);
  store().forgetSentChanges<Party>(keys, mark + 1);
  EXPECT_EQ(unsent(), QStringList());
  reopen();
  EXPECT_EQ(stored_rows::firstAnswerOf(databasePath(), "PRAGMA user_version"), std::to_string(LocalLayout::latestVersion()));
  EXPECT_EQ(stored_rows::firstAnswerOf(databasePath(), "SELECT sql FROM sqlite_master WHERE name = 'LocalChange'"), newForm);
  EXPECT_EQ(stored_rows::firstAnswerOf(databasePath(), "SELECT count(*) FROM sqlite_master WHERE name = 'LocalChangeEarlier'"), "0");
  EXPECT_EQ(stored_rows::firstAnswerOf(databasePath(), "PRAGMA integrity_check"), "ok");
}

}  // namespace

// ---- Pulled rows are the backend's last accepted versions ----

// A stored party, then a pulled copy of it; which one the store keeps.
struct PulledVersionCase {
  const char* name;
  // The stored row: written here (entered in the change order) or pulled before.
  bool writtenHere;
  // Whether the running sync sent the stored row (its entry is at or below the mark given).
  bool sentBySync;
  bool storedDeleted;
  qint64 pulledSecondsAfterStored;  // the pulled copy's update time against the stored one
  bool pulledDeleted;
  bool pulledKept;
};

class PulledVersions : public LocalChangeOrder, public ::testing::WithParamInterface<PulledVersionCase> {};

TEST_P(PulledVersions, ThePulledCopyReplacesTheStoredRowUnlessAChangeHereIsStillToBeSent) {
  const PulledVersionCase& c = GetParam();
  storeFor("A");
  const DateTime t = DateTime::utc(2026, 6, 1, 12);
  Party stored = party("pa", t);
  stored.deleted = c.storedDeleted;
  if (c.writtenHere) {
    store().upsertParty(stored);
  } else {
    const PulledRowsScope pulled(store());
    QList<Party> earlier{stored};
    store().saveParties(earlier);
  }
  const std::int64_t mark = c.sentBySync ? store().localChangeMark() : 0;

  Party copy = party("pa", t.addSeconds(c.pulledSecondsAfterStored));
  copy.name = QStringLiteral("Backend's");
  copy.deleted = c.pulledDeleted;
  {
    const PulledRowsScope pulled(store(), mark);
    QList<Party> fromBackend{copy};
    store().saveParties(fromBackend);
  }
  EXPECT_EQ(store().getByKey<Party>("pa")->name == QStringLiteral("Backend's"), c.pulledKept);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PulledVersions,
    ::testing::Values(
        PulledVersionCase{"pulledBeforeAndOlderCopyComes", false, false, false, -3600, false, true},
        PulledVersionCase{"pulledBeforeAndCopyWithTheSameTimeComes", false, false, false, 0, false, true},
        PulledVersionCase{"unsentChangeHereAndNewerCopyComes", true, false, false, 3600, false, false},
        PulledVersionCase{"sentChangeComesBackWithItsTime", true, true, false, 0, false, false},
        PulledVersionCase{"sentChangeAndALaterWriteElsewhereStampedEarlier", true, true, false, -60, false, true},
        PulledVersionCase{"storedTombstoneAndLiveCopy", false, false, true, 3600, false, false},
        PulledVersionCase{"unsentChangeHereAndDeletedCopy", true, false, false, -3600, true, true}),
    [](const auto& info) { return std::string(info.param.name); });
