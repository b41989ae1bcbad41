// This device's order of changes: which writes enter a row to be sent, and that forgetting what
// was sent keeps a row changed again meanwhile.

#include "common/temp_store.h"
#include "records/party.h"
#include "store/pulled_rows_scope.h"

#include <gtest/gtest.h>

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

}  // namespace
