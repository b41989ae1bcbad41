/*
 * Drives a gateway's REST endpoints over HTTP through the helpers of the test client and compares
 * status codes, error codes and JSON bodies with what a PostgREST client expects. The suite signs
 * up one owner and seeds three parties for it; the tests then build a URL, send it with that
 * owner's token and read the answer. Those seeded rows are shared state, so a test that needs to
 * write uses keys of its own or a newly signed-up owner. Tests that could damage the seeds count
 * them again at the end, which keeps one test's failure from being mistaken for another's.
 */
#include "gateway_test_client.h"

#include <QMap>
#include <QSet>
#include <QUrlQuery>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

struct SeededParty {
  QString suffix;
  QJsonObject row;
};

// Three parties of one owner with values that separate every filter operator.
class RestTest : public ::testing::Test {
protected:
  // Runs once before the first test. The owner and the prefix have to be set before the rows are
  // built, because party() reads both of them.
  static void SetUpTestSuite() {
    owner_ = new Owner(signUpOwner());
    // A random prefix keeps this run's keys apart from rows already in the table. It consists of
    // hex digits and hyphens, so it can stand in a URL or an in.(...) list without encoding.
    prefix_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QJsonArray rows;
    // The values differ so that a wrong operator picks a visibly different set: review_status runs
    // 0, 1, 2, the update times are a month apart, p2 alone has a null phone and is deleted, and
    // its name holds a comma to test list quoting. Changing a value here means recomputing the
    // expected ids in the filter, order and single-object tests.
    rows.append(party("p1", "Ali", "0300", 0, false, "2024-01-01T00:00:00.000Z"));
    rows.append(party("p2", "Bilal, Sons", QJsonValue(), 1, true, "2024-02-01T00:00:00.000Z"));
    rows.append(party("p3", "Chand", "0311", 2, false, "2024-03-01T00:00:00.000Z"));
    const HttpAnswer answer = call("POST", "/rest/v1/parties?on_conflict=party_id", owner_->accessToken,
                                   QJsonDocument(rows).toJson(), {{"Prefer", "resolution=merge-duplicates"}});
    ASSERT_EQ(answer.status, 201) << answer.body.toStdString();
  }
  static void TearDownTestSuite() { delete owner_; }

  // Builds a full row with the run's prefix in front of the short id and the suite's owner as its
  // owner. The phone is a QJsonValue so that a caller can pass a JSON null.
  static QJsonObject party(const QString& id, const QString& name, const QJsonValue& phone, int reviewStatus,
                           bool deleted, const QString& updatedAt) {
    return QJsonObject{{"party_id", prefix_ + id}, {"owner_uid", owner_->uid},      {"name", name},
                       {"phone", phone},           {"review_status", reviewStatus}, {"deleted", deleted},
                       {"updated_at", updatedAt}};
  }

  // The short ids ("p1") of the answer's rows, in answer order.
  static QStringList ids(const HttpAnswer& answer) {
    // Cutting off as many characters as the prefix has yields the short id, so this is meaningful
    // just for rows whose key starts with prefix_. The select of the request must include
    // party_id, or the entries come out empty.
    QStringList out;
    for (const QJsonValue v : answer.array()) out.append(v.toObject().value("party_id").toString().mid(prefix_.size()));
    return out;
  }

  // The seeded rows that match the query (other tests add rows of their own).
  static QString ownRows(const QString& query) {
    // The extra query is appended as it is, so callers must percent-encode reserved characters
    // themselves. A select in it becomes a second select parameter after the party_id one written
    // here.
    return "/rest/v1/parties?select=party_id&owner_uid=eq." + owner_->uid + "&party_id=in.(" + prefix_ + "p1," +
           prefix_ + "p2," + prefix_ + "p3)" + (query.isEmpty() ? "" : "&" + query);
  }
  // Counts the seeded rows that still exist, 3 when none was lost. Rows added under other keys do
  // not change the result, and neither does a changed name or phone.
  static qsizetype seededRowCount() { return call("GET", ownRows(""), owner_->accessToken).array().size(); }

  // Owned by the suite: created in SetUpTestSuite and deleted in TearDownTestSuite. It is static
  // because gtest makes a new fixture object for each test.
  static inline Owner* owner_ = nullptr;
  static inline QString prefix_;
};

// Escapes everything except letters, digits and "-._~". Values with "&", "+", quotes or spaces
// need this, since a bare "&" would start a new parameter and a "+" can be read as a space.
QString encoded(const QString& value) { return QString::fromUtf8(QUrl::toPercentEncoding(value)); }

TEST_F(RestTest, EveryFilterOperatorSelectsItsRows) {
  struct Case {
    QString query;
    QStringList expected;  // as a set
  };
  // The quotes around "Bilal, Sons" keep its comma from splitting the list, and an empty in.() is
  // a valid filter that matches nothing. For the offsets, 05:00+04:00 is 01:00 UTC, just after
  // p2's midnight, so lt takes p1 and p2; 05:00+05:00 is exactly that midnight, so lt leaves p2
  // out. The last case shows that several filters are joined with "and".
  const QList<Case> cases = {
      {"name=eq.Ali", {"p1"}},
      {"name=neq.Ali", {"p2", "p3"}},
      {"review_status=gt.0", {"p2", "p3"}},
      {"review_status=gte.1", {"p2", "p3"}},
      {"review_status=lt.2", {"p1", "p2"}},
      {"review_status=lte.0", {"p1"}},
      {"name=" + encoded("in.(Ali,\"Bilal, Sons\")"), {"p1", "p2"}},
      {"name=in.()", {}},
      {"phone=is.null", {"p2"}},
      {"deleted=is.true", {"p2"}},
      {"deleted=is.false", {"p1", "p3"}},
      {"phone=not.is.null", {"p1", "p3"}},
      {"name=not.eq.Ali", {"p2", "p3"}},
      {"updated_at=gte.2024-02-01T00:00:00.000Z", {"p2", "p3"}},  // the bound is inclusive
      {"updated_at=gt.2024-02-01T00:00:00.000Z", {"p3"}},
      {"updated_at=lt." + encoded("2024-02-01T05:00:00+04:00"), {"p1", "p2"}},  // offsets count
      {"updated_at=lt." + encoded("2024-02-01T05:00:00+05:00"), {"p1"}},
      {"review_status=gte.1&deleted=is.false", {"p3"}},
  };
  for (const Case& c : cases) {
    const HttpAnswer answer = call("GET", ownRows(c.query), owner_->accessToken);
    ASSERT_EQ(answer.status, 200) << c.query.toStdString() << ": " << answer.body.toStdString();
    QStringList got = ids(answer), expected = c.expected;
    // No order was requested, so the rows may come in any sequence; sorting both lists compares
    // them as sets.
    got.sort();
    expected.sort();
    EXPECT_EQ(got, expected) << c.query.toStdString();
  }
}

TEST_F(RestTest, OrderLimitAndColumnSelection) {
  HttpAnswer answer = call("GET", ownRows("order=updated_at.desc&limit=2"), owner_->accessToken);
  ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
  EXPECT_EQ(ids(answer), (QStringList{"p3", "p2"}));
  // By name the rows run Ali, Bilal, Chand; skipping one leaves p2 and p3.
  answer = call("GET", ownRows("order=name.asc&offset=1"), owner_->accessToken);
  EXPECT_EQ(ids(answer), (QStringList{"p2", "p3"}));

  answer = call("GET", "/rest/v1/parties?select=name,party_id&party_id=eq." + prefix_ + "p1", owner_->accessToken);
  ASSERT_EQ(answer.array().size(), 1);
  // QJsonObject returns its keys sorted, so this checks which columns came back and not the order
  // they were selected in.
  EXPECT_EQ(answer.array()[0].toObject().keys(), (QStringList{"name", "party_id"}));
}

TEST_F(RestTest, SingleObjectAnswers) {
  // This media type asks for the bare row instead of an array, which is possible just when exactly
  // one row matches.
  const Headers single{{"Accept", "application/vnd.pgrst.object+json"}};
  HttpAnswer answer = call("GET", ownRows("name=eq.Ali"), owner_->accessToken, {}, single);
  ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
  EXPECT_TRUE(answer.json().isObject());
  EXPECT_EQ(answer.object().value("party_id").toString(), prefix_ + "p1");

  // The first filter matches two rows (p1 and p3) and the second matches none; both break the
  // exactly-one rule and must give the same error.
  for (const QString& query : {QString("deleted=is.false"), QString("name=eq.nobody")}) {
    answer = call("GET", ownRows(query), owner_->accessToken, {}, single);
    EXPECT_EQ(answer.status, 406) << query.toStdString();
    EXPECT_EQ(answer.object().value("code").toString(), "PGRST116");
  }
}

TEST_F(RestTest, UpsertInsertsThenUpdatesAndKeepsTheDevicesUpdatedAt) {
  const QString id = prefix_ + "upsert";
  // The merge preference turns a key conflict into an update, and return=representation asks for
  // the stored row in the answer. The second write below leaves the latter out and so expects an
  // empty body.
  const Headers merge{{"Prefer", "resolution=merge-duplicates,return=representation"}};
  const QJsonObject inserted{{"party_id", id},
                             {"owner_uid", owner_->uid},
                             {"name", "First"},
                             {"updated_at", "2023-05-06T07:08:09.123Z"},
                             {"created_at", "2023-05-06T07:08:09.123Z"}};
  HttpAnswer answer = call("POST", "/rest/v1/parties?on_conflict=party_id", owner_->accessToken,
                           QJsonDocument(inserted).toJson(), merge);
  ASSERT_EQ(answer.status, 201) << answer.body.toStdString();
  ASSERT_EQ(answer.array().size(), 1);
  // Times come back with a numeric offset instead of "Z", and the fraction stays when it is not
  // zero. Further down, ".000Z" is read back with no fraction at all.
  EXPECT_EQ(answer.array()[0].toObject().value("updated_at").toString(), "2023-05-06T07:08:09.123+00:00");

  // An older time than the stored one: the row must still take exactly what the device wrote.
  QJsonObject updated = inserted;
  updated["name"] = "Second";
  updated["updated_at"] = "2022-01-02T03:04:05.000Z";
  // This body is an array while the first one was a single object; the endpoint has to accept both
  // shapes.
  answer = call("POST", "/rest/v1/parties?on_conflict=party_id", owner_->accessToken,
                QJsonDocument(QJsonArray{updated}).toJson(), {{"Prefer", "resolution=merge-duplicates"}});
  ASSERT_EQ(answer.status, 201) << answer.body.toStdString();
  EXPECT_TRUE(answer.body.isEmpty());

  answer = call("GET", "/rest/v1/parties?select=name,updated_at,created_at&party_id=eq." + id, owner_->accessToken);
  ASSERT_EQ(answer.array().size(), 1) << answer.body.toStdString();
  const QJsonObject row = answer.array()[0].toObject();
  EXPECT_EQ(row.value("name").toString(), "Second");
  EXPECT_EQ(row.value("updated_at").toString(), "2022-01-02T03:04:05+00:00");
  EXPECT_EQ(row.value("created_at").toString(), "2023-05-06T07:08:09.123+00:00");
}

TEST_F(RestTest, PlainInsertOfAnExistingKeyIsAConflict) {
  // Reuses the seeded p1 key. Without the merge preference the insert must fail and leave the
  // stored row alone, and 23505 is PostgreSQL's code for a unique violation.
  const QJsonObject row = party("p1", "Again", "1", 0, false, "2024-01-01T00:00:00.000Z");
  const HttpAnswer answer = call("POST", "/rest/v1/parties", owner_->accessToken, QJsonDocument(row).toJson());
  EXPECT_EQ(answer.status, 409) << answer.body.toStdString();
  EXPECT_EQ(answer.object().value("code").toString(), "23505");
  // Clients read these four fields from an error, so the keys must be present even where a value
  // is null.
  for (const char* key : {"code", "message", "details", "hint"}) EXPECT_TRUE(answer.object().contains(key)) << key;
}

TEST_F(RestTest, DeleteRemovesOnlyTheFilteredRows) {
  const QString id = prefix_ + "gone";
  // The row gets its own key so that the delete leaves the seeds for the other tests. Columns not
  // given here take their defaults.
  ASSERT_EQ(call("POST", "/rest/v1/parties", owner_->accessToken,
                 QJsonDocument(QJsonObject{{"party_id", id}, {"owner_uid", owner_->uid}, {"name", "Gone"}}).toJson())
                .status,
            201);
  // Asking for the representation makes the delete answer 200 with the removed rows, so the test
  // can see that exactly one was hit.
  HttpAnswer answer = call("DELETE", "/rest/v1/parties?party_id=eq." + id, owner_->accessToken, {},
                           {{"Prefer", "return=representation"}});
  ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
  EXPECT_EQ(answer.array().size(), 1);
  EXPECT_EQ(call("GET", "/rest/v1/parties?party_id=eq." + id, owner_->accessToken).array().size(), 0);
  EXPECT_EQ(seededRowCount(), 3);

  answer = call("DELETE", "/rest/v1/parties", owner_->accessToken);
  EXPECT_EQ(answer.status, 400) << "a delete without filters would empty the table";
}

TEST_F(RestTest, MalformedRequestsAnswer400AndTouchNothing) {
  struct Case {
    QString query;
    QString messagePart;
  };
  // Covers broken operators, lists, quotes, column names, select, order and limit. The select
  // cases follow the valid select from ownRows, so their errors can arise just when the later
  // parameter is checked as well. Where a message part holds the text in brackets, the gateway
  // must echo the faulty filter.
  const QList<Case> cases = {
      {"name=xx.Ali", "failed to parse filter (xx.Ali)"},
      {"name=Ali", "failed to parse filter (Ali)"},
      {"name=in.(Ali", "failed to parse filter"},
      {"name=" + encoded("in.(\"Ali)"), "failed to parse filter"},
      {"deleted=is.maybe", "failed to parse filter (is.maybe)"},
      {"nosuch=eq.1", "column parties.nosuch does not exist"},
      {encoded("name;drop table parties") + "=eq.1", "does not exist"},
      {"select=party_id,nosuch", "column parties.nosuch does not exist"},
      {"select=" + encoded("party_id,count(*)"), "failed to parse select"},
      {"order=name.sideways", "failed to parse order"},
      {"order=nosuch.asc", "column parties.nosuch does not exist"},
      {"limit=-1", "failed to parse limit"},
      {"limit=ten", "failed to parse limit"},
  };
  for (const Case& c : cases) {
    // The same queries go out as DELETE too, including the select, order and limit faults: a
    // request with any faulty part must be refused as a whole, not run with that part ignored.
    for (const QByteArray& method : {QByteArray("GET"), QByteArray("DELETE")}) {
      const HttpAnswer answer = call(method, ownRows(c.query), owner_->accessToken);
      EXPECT_EQ(answer.status, 400) << method.constData() << " " << c.query.toStdString();
      EXPECT_TRUE(answer.message().contains(c.messagePart))
          << c.query.toStdString() << " answered " << answer.body.toStdString();
    }
  }
  // Had any delete run with its faulty filter left out, the owner's rows would be gone.
  EXPECT_EQ(seededRowCount(), 3);
}

TEST_F(RestTest, ValuesNeverChangeTheStatement) {
  // A filter value is plain data, so these texts are names that no party has, and the right answer
  // is 200 with no rows. A quote that ended the SQL literal would show up as an error status, as
  // extra rows or as missing seeds in the count below.
  for (const QString& value : {QString("' OR '1'='1"), QString("x\"); DELETE FROM parties; --"), QString("Ali' --")}) {
    const HttpAnswer answer = call("GET", ownRows("name=eq." + encoded(value)), owner_->accessToken);
    EXPECT_EQ(answer.status, 200) << answer.body.toStdString();
    EXPECT_EQ(answer.array().size(), 0) << value.toStdString();
  }
  EXPECT_EQ(seededRowCount(), 3);
}

TEST_F(RestTest, UnknownTablesColumnsAndMethods) {
  EXPECT_EQ(call("GET", "/rest/v1/no_such_table", owner_->accessToken).status, 404);
  // A key that is no column of the table must be refused by name and not silently dropped. Compare
  // the columns parameter, where a known key left out of the list is ignored.
  const HttpAnswer unknownColumn = call("POST", "/rest/v1/parties", owner_->accessToken,
                                        R"({"party_id":"x","owner_uid":"y","name":"n","colour":"red"})");
  EXPECT_EQ(unknownColumn.status, 400);
  EXPECT_TRUE(unknownColumn.message().contains("'colour'")) << unknownColumn.body.toStdString();
  EXPECT_EQ(call("POST", "/rest/v1/parties", owner_->accessToken, "{not json").status, 400);
  // Valid JSON, but the elements are numbers and not row objects, so it counts as a bad body like
  // the unparsable one above.
  EXPECT_EQ(call("POST", "/rest/v1/parties", owner_->accessToken, "[1, 2]").status, 400);
  EXPECT_EQ(call("PUT", "/rest/v1/parties", owner_->accessToken, "{}").status, 405);
}

TEST_F(RestTest, AnOwnerNeverReachesAnotherOwnersRows) {
  const Owner other = signUpOwner();
  // Naming a foreign owner in the filter is not an error: the rows are simply invisible, so the
  // answer is 200 with an empty array.
  HttpAnswer answer =
      call("GET", "/rest/v1/parties?select=party_id,owner_uid&owner_uid=eq." + owner_->uid, other.accessToken);
  ASSERT_EQ(answer.status, 200);
  EXPECT_EQ(answer.array().size(), 0);
  // Without an owner filter the restriction has to come from the token alone.
  answer = call("GET", "/rest/v1/parties?select=party_id,owner_uid", other.accessToken);
  for (const QJsonValue v : answer.array()) EXPECT_EQ(v.toObject().value("owner_uid").toString(), other.uid);

  // Writing a row in the other owner's name, or taking over its key, is refused.
  answer =
      call("POST", "/rest/v1/parties", other.accessToken,
           QJsonDocument(QJsonObject{{"party_id", prefix_ + "intruder"}, {"owner_uid", owner_->uid}, {"name", "X"}})
               .toJson());
  EXPECT_EQ(answer.status, 403) << answer.body.toStdString();
  answer = call(
      "POST", "/rest/v1/parties?on_conflict=party_id", other.accessToken,
      QJsonDocument(QJsonObject{{"party_id", prefix_ + "p1"}, {"owner_uid", other.uid}, {"name", "Stolen"}}).toJson(),
      {{"Prefer", "resolution=merge-duplicates"}});
  EXPECT_EQ(answer.status, 403) << answer.body.toStdString();

  // The delete finds no visible rows and still answers 204, so the status alone proves nothing;
  // the reads that follow, made with the first owner's token, show that the rows are still there.
  answer = call("DELETE", "/rest/v1/parties?owner_uid=eq." + owner_->uid, other.accessToken);
  EXPECT_EQ(answer.status, 204);
  // Filtering by the old name also shows that the refused upsert did not rename p1 to "Stolen",
  // which the row count could not tell.
  answer = call("GET", ownRows("name=eq.Ali"), owner_->accessToken);
  EXPECT_EQ(ids(answer), QStringList{"p1"});
  EXPECT_EQ(seededRowCount(), 3);
}

TEST_F(RestTest, FunctionsAnswerTheirJson) {
  HttpAnswer answer = call("POST", "/rest/v1/rpc/mark_owner_reset", owner_->accessToken,
                           QJsonDocument(QJsonObject{{"p_owner_uid", owner_->uid}}).toJson());
  ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
  // Comparing with a QJsonValue demands a real JSON true; the string "true" or the number 1 would
  // fail.
  EXPECT_EQ(answer.object().value("ok"), QJsonValue(true));
  EXPECT_TRUE(answer.object().value("last_reset_at").isString());

  // Arguments are matched by name, so a wrong name means that no such function is found: 404, the
  // same status as for an unknown function. A body that is an array is malformed instead and gives
  // 400.
  answer = call("POST", "/rest/v1/rpc/mark_owner_reset", owner_->accessToken, R"({"p_wrong_name":"x"})");
  EXPECT_EQ(answer.status, 404);
  EXPECT_EQ(answer.object().value("code").toString(), "PGRST202");
  EXPECT_EQ(call("POST", "/rest/v1/rpc/no_such_function", owner_->accessToken, "{}").status, 404);
  EXPECT_EQ(call("POST", "/rest/v1/rpc/mark_owner_reset", owner_->accessToken, "[]").status, 400);

  // A function without arguments, called with an empty object and with no body at all.
  for (const char* body : {"{}", ""}) {
    answer = call("POST", "/rest/v1/rpc/sync_horizon", owner_->accessToken, body);
    ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
    EXPECT_EQ(answer.object().value("ok"), QJsonValue(true));
    EXPECT_TRUE(answer.object().value("horizon").isString());
  }
}

// Answers several megabytes long, with every kind of character JSON escapes and one value
// larger than a whole buffer of the gateway's, arrive whole and unchanged: as the insert's
// representation, as a pull, and as a single object.
TEST_F(RestTest, LargeAnswersArriveWholeAndUnchanged) {
  // A separate owner keeps the bulk rows away from the seeds, and lets the later pull by owner_uid
  // return exactly the rows written here.
  const Owner bulk = signUpOwner();
  const QString tricky = QString::fromUtf8("\"quoted\" back\\slash\nnew line\ttab\rreturn\x01\x1f\x7f ڈیٹا ✓ 😀 ");
  QMap<QString, QJsonObject> written;
  QJsonArray rows;
  // Row 13, for example, has a phone of 300 times "3", review_status 1 and deleted false, while
  // row 14 has a null phone because 14 is divisible by 7. Mixing nulls, long values and both
  // booleans makes a value that slips into a neighbouring row or column noticeable. The insert is
  // a plain one, so these keys must not be in the table beforehand.
  for (int i = 0; i < 3000; ++i) {
    const QJsonObject row{{"party_id", QString("bulk-%1").arg(i)},
                          {"owner_uid", bulk.uid},
                          {"name", tricky + QString::number(i)},
                          {"phone", i % 7 == 0 ? QJsonValue() : QJsonValue(QString(300, QChar('0' + i % 10)))},
                          {"review_status", i % 3},
                          {"deleted", i % 2 == 0}};
    written.insert(row.value("party_id").toString(), row);
    rows.append(row);
  }
  // The text is roughly 60 bytes in UTF-8, so 60000 repeats give more than 3.5 million bytes in
  // one field, before escaping.
  const QJsonObject huge{{"party_id", "bulk-huge"}, {"owner_uid", bulk.uid}, {"name", tricky.repeated(60000)},
                         {"phone", QJsonValue()},   {"review_status", 1},    {"deleted", false}};
  written.insert("bulk-huge", huge);
  rows.append(huge);

  // Only the written keys are compared: the other columns take their defaults.
  const auto answered = [&written](const QJsonArray& answer) {
    QMap<QString, QJsonObject> out;
    for (const QJsonValue v : answer) {
      QJsonObject row;
      // A column missing from the answer gives an undefined value, which insert() does not store.
      // The row then lacks that key and compares unequal, so a missing phone is not taken for a
      // null one.
      for (const QString& key : written.first().keys()) row.insert(key, v.toObject().value(key));
      out.insert(row.value("party_id").toString(), row);
    }
    return out;
  };
  const HttpAnswer inserted = call("POST", "/rest/v1/parties", bulk.accessToken, QJsonDocument(rows).toJson(),
                                   {{"Prefer", "return=representation"}});
  ASSERT_EQ(inserted.status, 201) << inserted.body.left(300).toStdString();
  EXPECT_EQ(answered(inserted.array()), written);

  const HttpAnswer pulled = call("GET", "/rest/v1/parties?owner_uid=eq." + bulk.uid, bulk.accessToken);
  ASSERT_EQ(pulled.status, 200) << pulled.body.left(300).toStdString();
  // Guards the test itself: if the data were made smaller, the answer might no longer span many
  // buffers.
  EXPECT_GT(pulled.body.size(), 4 * 1024 * 1024);
  EXPECT_EQ(answered(pulled.array()), written);

  const HttpAnswer single = call("GET", "/rest/v1/parties?party_id=eq.bulk-huge", bulk.accessToken, {},
                                 {{"Accept", "application/vnd.pgrst.object+json"}});
  ASSERT_EQ(single.status, 200) << single.body.left(300).toStdString();
  // The single object is wrapped in an array so that the same reduction can be used for it.
  EXPECT_EQ(answered(QJsonArray{single.object()}).value("bulk-huge"), huge);
}

// A statement that fails after many of its rows were already read (the last row of a large
// insert takes an existing key) answers the failure alone, stores nothing, and leaves the
// gateway ready for the next request.
TEST_F(RestTest, AFailureAfterRowsWereReadAnswersTheFailureAlone) {
  const Owner late = signUpOwner();
  QJsonArray rows;
  for (int i = 0; i < 2000; ++i)
    rows.append(QJsonObject{{"party_id", late.uid + QString::number(i)}, {"owner_uid", late.uid}, {"name", "n"}});
  // The p1 key belongs to the suite's owner, so the conflict arises at the last row, after 2000
  // good ones.
  rows.append(QJsonObject{{"party_id", prefix_ + "p1"}, {"owner_uid", late.uid}, {"name", "taken key"}});
  const HttpAnswer answer = call("POST", "/rest/v1/parties", late.accessToken, QJsonDocument(rows).toJson(),
                                 {{"Prefer", "return=representation"}});
  // HTTP sends the status before the body, so 409 is possible just when nothing of a 201 answer
  // has gone out yet. The gateway therefore cannot start sending rows before it knows that the
  // statement succeeded.
  EXPECT_EQ(answer.status, 409) << answer.body.left(300).toStdString();
  EXPECT_EQ(answer.object().value("code").toString(), "23505");

  // No filter is needed, as this owner sees just its own rows. Zero shows that the 2000 good rows
  // were undone with the failing one, and the request itself shows that the gateway still works
  // after the error.
  const HttpAnswer stored = call("GET", "/rest/v1/parties?select=party_id", late.accessToken);
  ASSERT_EQ(stored.status, 200) << stored.body.left(300).toStdString();
  EXPECT_EQ(stored.array().size(), 0);
  EXPECT_EQ(seededRowCount(), 3);
}

// The official JavaScript client names the inserted keys on every upsert, each in double quotes.
TEST_F(RestTest, InsertsTakeTheNamedColumnsQuotedOrNot) {
  struct Case {
    QString columns;
    QString suffix;
  };
  // The names may be quoted or bare, also mixed in one list, and spaces around a name outside the
  // quotes are skipped.
  const QList<Case> cases = {
      {"\"party_id\",\"owner_uid\",\"name\"", "quoted"},
      {"party_id,owner_uid,name", "bare"},
      {"\"party_id\", owner_uid ,\"name\"", "mixed"},
  };
  for (const Case& c : cases) {
    const QString id = prefix_ + "columns-" + c.suffix;
    // A key outside the named columns is ignored, as on the hosted service.
    const QJsonObject row{{"party_id", id}, {"owner_uid", owner_->uid}, {"name", "Named"}, {"phone", "0399"}};
    const HttpAnswer answer =
        call("POST", "/rest/v1/parties?on_conflict=party_id&columns=" + encoded(c.columns), owner_->accessToken,
             QJsonDocument(QJsonArray{row}).toJson(), {{"Prefer", "resolution=merge-duplicates"}});
    ASSERT_EQ(answer.status, 201) << c.columns.toStdString() << ": " << answer.body.toStdString();
    // The phone was sent as 0399 but is not among the named columns, so it must read back as null
    // while the name is stored.
    const HttpAnswer stored = call("GET", "/rest/v1/parties?select=name,phone&party_id=eq." + id, owner_->accessToken);
    ASSERT_EQ(stored.array().size(), 1) << c.columns.toStdString();
    EXPECT_EQ(stored.array()[0].toObject().value("name").toString(), "Named");
    EXPECT_TRUE(stored.array()[0].toObject().value("phone").isNull()) << c.columns.toStdString();
  }
  // In turn: a quote that is never closed, text after a closing quote, a column the table does not
  // have, and an empty name between two commas. The row itself is valid, so the 400 can come just
  // from the list.
  for (const QString& bad :
       {QString("\"party_id"), QString("\"party_id\"x"), QString("\"nosuch\""), QString("party_id,,name")}) {
    const HttpAnswer answer = call(
        "POST", "/rest/v1/parties?columns=" + encoded(bad), owner_->accessToken,
        QJsonDocument(QJsonObject{{"party_id", prefix_ + "bad"}, {"owner_uid", owner_->uid}, {"name", "x"}}).toJson());
    EXPECT_EQ(answer.status, 400) << bad.toStdString() << ": " << answer.body.toStdString();
  }
  EXPECT_EQ(seededRowCount(), 3);
}

}  // namespace
