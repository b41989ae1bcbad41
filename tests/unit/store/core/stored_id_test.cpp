// Ids in the table columns: a text in the form the application makes ids in is kept as its 16
// bytes, a text that begins with one and a colon as those bytes and the rest, every other text as
// text, and each reads back as exactly the text that was written, is found by it and stays apart
// from every other text (an upper-case copy of an id included). A file of a layout before, which
// keeps every id as its text (or every text that begins with one), converts at its first start
// without a row read differently, found differently or left to send differently.

#include "base/ids.h"
#include "common/plain_layout.h"
#include "common/stored_rows.h"
#include "common/temp_store.h"
#include "records/party.h"
#include "store/local_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const DateTime kWhen = DateTime::utc(2026, 6, 1, 12);

// A key of each form a key can take, and whether its column keeps it as bytes.
struct KeyForm {
  const char* name;
  QString key;
  bool keptAsBytes;
};

std::vector<KeyForm> keyForms() {
  const QString id = newId();
  QString hyphenMoved = id;
  hyphenMoved[8] = hyphenMoved[9];
  hyphenMoved[9] = QLatin1Char('-');
  QString oneUpper = id;
  oneUpper[0] = QLatin1Char('A');
  return {
      {"madeId", id, true},
      {"allZero", QStringLiteral("00000000-0000-0000-0000-000000000000"), true},
      {"allF", QStringLiteral("ffffffff-ffff-ffff-ffff-ffffffffffff"), true},
      {"upperCase", id.toUpper(), false},
      {"oneUpperDigit", oneUpper, false},
      {"oneShort", id.left(35), false},
      {"oneLong", id + QLatin1Char('0'), false},
      {"hyphenMoved", hyphenMoved, false},
      {"notHex", QStringLiteral("g") + id.mid(1), false},
      {"fullWidthDigit", QStringLiteral("０") + id.mid(1), false},
      {"noHyphens", QString(id).remove(QLatin1Char('-')), false},
      {"plain", QStringLiteral("RETAIL"), false},
      {"saleLineSource", id + QStringLiteral(":Tea ☕ 2:2026-06-01T12:00:00.123456"), true},
      {"idAndColonOnly", id + QLatin1Char(':'), true},
      {"twoIdsJoined", id + QStringLiteral("::") + newId(), true},
      {"idAndHyphen", id + QStringLiteral("-2"), false},
      {"idAndSpace", id + QStringLiteral(" :2"), false},
      {"upperCaseIdAndColon", id.toUpper() + QStringLiteral(":2"), false},
      {"colonInsideId", id.left(35) + QStringLiteral(":2"), false},
  };
}

class StoredIds : public TempStoreTest {
protected:
  // Stores a party under a key of every form for `owner`; answers the keys, sorted.
  QStringList storeEveryForm(const QString& owner, const std::vector<KeyForm>& forms) {
    storeFor(owner);
    QStringList keys;
    for (const KeyForm& form : forms) {
      Party row = party(form.key);
      store().upsertParty(row);
      keys.append(form.key);
    }
    keys.sort();
    return keys;
  }
  Party party(const QString& key) {
    Party row = Party::create(QStringLiteral("Party ") + key, QString(), key);
    row.updatedAt = kWhen;
    return row;
  }
  // The owner's unsent parties' keys, sorted.
  QStringList unsent() {
    QStringList keys;
    for (const Party& row : store().loadAllPartiesForSync(SyncRowSelection::unsentUpTo(store().localChangeMark())))
      keys.append(row.partyId);
    keys.sort();
    return keys;
  }
  // How the file keeps the key's column of the party with that key: "blob" or "text".
  std::string storedKind(const QString& key) {
    stored_rows::Connection c(databasePath());
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(c.get(), "SELECT typeof(partyId), typeof(ownerUid) FROM Party WHERE partyId = ?", -1,
                                 &st, nullptr),
              SQLITE_OK);
    stored_rows::bindKey(st, 1, key);
    std::string kind = "missing";
    if (sqlite3_step(st) == SQLITE_ROW) {
      kind = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)), "blob") << "the owner is an id too";
    }
    sqlite3_finalize(st);
    return kind;
  }
};

TEST_F(StoredIds, EveryKeyReadsBackAsWrittenIsFoundByItAndOnlyAnIdIsKeptAsBytes) {
  const QString owner = newId();
  const std::vector<KeyForm> forms = keyForms();
  const QStringList keys = storeEveryForm(owner, forms);
  reopen();
  storeFor(owner);

  QStringList loaded;
  for (const Party& row : store().loadParties()) {
    loaded.append(row.partyId);
    EXPECT_EQ(row.ownerUid, owner);
  }
  loaded.sort();
  EXPECT_EQ(loaded, keys);
  EXPECT_EQ(unsent(), keys);
  for (const KeyForm& form : forms) {
    SCOPED_TRACE(form.name);
    const std::optional<Party> found = store().getByKey<Party>(form.key);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->partyId, form.key);
    EXPECT_EQ(found->name, QStringLiteral("Party ") + form.key);
    EXPECT_EQ(storedKind(form.key), form.keptAsBytes ? "blob" : "text");
  }
  // Sent and forgotten by their keys, each form alike.
  store().forgetSentChanges<Party>(keys, store().localChangeMark());
  EXPECT_EQ(unsent(), QStringList());
  // Another owner sees none of them.
  storeFor(newId());
  EXPECT_TRUE(store().loadParties().isEmpty());
}

// Layout 9 kept every id as its text; layout 12 kept as text those that begin a longer text.
TEST_F(StoredIds, AFileThatKeepsIdsAsTextConvertsAndReadsFindsAndSendsEveryRowAsBefore) {
  const QString owner = newId();
  const std::vector<KeyForm> forms = keyForms();
  const QStringList keys = storeEveryForm(owner, forms);
  store().forgetSentChanges<Party>({forms[1].key, forms[3].key}, store().localChangeMark());
  const QStringList unsentBefore = unsent();
  ASSERT_EQ(unsentBefore.size(), qsizetype(forms.size()) - 2);
  const struct {
    int version;
    const char* blobsLeft;  // the ids that layout kept as bytes
  } layouts[] = {
      {9, "SELECT count(*) FROM Party WHERE typeof(partyId) = 'blob' OR typeof(ownerUid) = 'blob'"},
      {12, "SELECT count(*) FROM Party WHERE typeof(partyId) = 'blob' AND length(partyId) > 16"},
  };
  for (const auto& layout : layouts) {
    SCOPED_TRACE(layout.version);
    storeFor(owner);
    QList<QByteArray> before;
    for (const Party& row : store().loadParties()) before.append(encodeStored(Party::schema(), row));
    reopen();

    rewriteInEarlierLayout(databasePath(), layout.version);
    ASSERT_EQ(stored_rows::firstAnswerOf(databasePath(), "PRAGMA user_version"), std::to_string(layout.version));
    ASSERT_EQ(stored_rows::firstAnswerOf(databasePath(), layout.blobsLeft), "0");

    storeFor(owner);
    QList<QByteArray> after;
    for (const Party& row : store().loadParties()) after.append(encodeStored(Party::schema(), row));
    EXPECT_EQ(after, before);
    EXPECT_EQ(unsent(), unsentBefore);
    for (const KeyForm& form : forms) {
      SCOPED_TRACE(form.name);
      ASSERT_TRUE(store().getByKey<Party>(form.key).has_value());
      EXPECT_EQ(storedKind(form.key), form.keptAsBytes ? "blob" : "text");
    }
    // Written again after the conversion: the same row, not a second one beside it.
    for (const KeyForm& form : {forms[0], forms[12]}) {
      Party again = party(form.key);
      again.name = QStringLiteral("Renamed in %1").arg(layout.version);
      store().upsertParty(again);
      EXPECT_EQ(store().getByKey<Party>(form.key)->name, again.name);
    }
    EXPECT_EQ(store().loadParties().size(), qsizetype(forms.size()));
    reopen();
    EXPECT_EQ(stored_rows::firstAnswerOf(databasePath(), "PRAGMA user_version"),
              std::to_string(LocalLayout::latestVersion()));
    EXPECT_EQ(stored_rows::firstAnswerOf(databasePath(), "PRAGMA integrity_check"), "ok");
  }
}

}  // namespace
