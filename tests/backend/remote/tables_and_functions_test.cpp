/*
 * Exercises table requests and database functions against the local backend, with rows and
 * parameters passed as JSON. Each test signs up an account of its own, and the rows carry its uid,
 * so tests sharing the database do not meet each other's data. Failures come in two forms: a
 * failed table request throws, while a function can answer normally with `ok` set to false.
 */
#include "backend_test_support.h"

#include "remote/backend_exception.h"

namespace {

using TableTest = BackendClientTest;

// Covers the value kinds that could change on the way: text, null, boolean, number, and instants
// with milliseconds and with microseconds.
QJsonObject roleRow(const QString& id, const QString& owner, const QString& name) {
  return QJsonObject{{"id", id},
                     {"owner_uid", owner},
                     {"name", name},
                     {"description", QJsonValue::Null},
                     {"is_system_role", false},
                     {"permission_version", 3},
                     {"created_at", "2024-03-05T09:07:00.000Z"},
                     {"updated_at", "2024-03-05T09:07:00.123456Z"},
                     {"deleted", false},
                     {"deleted_at", QJsonValue::Null}};
}

// Instants come back in the database's own text form; everything else exactly as sent.
void expectSameRow(const QJsonObject& sent, const QJsonObject& stored) {
  // Walks the sent keys only, so columns the database adds are ignored, while a missing one reads
  // as undefined and fails even against null.
  for (auto it = sent.begin(); it != sent.end(); ++it) {
    const QJsonValue back = stored.value(it.key());
    // A null `deleted_at` is no string and takes the exact comparison below. Instants are parsed
    // first, so 09:07:00.000Z equals 09:07:00+00:00.
    if (it.key().endsWith("_at") && it.value().isString()) {
      EXPECT_EQ(QDateTime::fromString(back.toString(), Qt::ISODateWithMs),
                QDateTime::fromString(it.value().toString(), Qt::ISODateWithMs))
          << it.key().toStdString();
    } else {
      EXPECT_EQ(back, it.value()) << it.key().toStdString();
    }
  }
}

// Spares the callers from relying on row order; an id that is not there gives an empty object.
QJsonObject byId(const QJsonArray& rows, const QString& id) {
  for (const QJsonValue& row : rows)
    if (row.toObject().value("id").toString() == id) return row.toObject();
  return {};
}

TEST_F(TableTest, UpsertSelectAndDeleteWithFilters) {
  auto client = newClient("owner");
  const QString owner = signUpAndIn(*client, uniqueEmail(), QStringLiteral("pass-word-4"));
  const QString a = QUuid::createUuid().toString(QUuid::WithoutBraces);
  const QString b = QUuid::createUuid().toString(QUuid::WithoutBraces);
  // The comma, quotes and ampersand must come back unchanged.
  const QJsonArray rows{roleRow(a, owner, "Cashier, \"front\" & back"), roleRow(b, owner, "Viewer")};

  const QJsonArray stored = runTask(client->from("roles").upsert(rows, "id"));
  ASSERT_EQ(stored.size(), 2);
  // The bound equals the rows' own `updated_at`, so both must be included. Had the stored value
  // been cut to .123, it would lie below .123456 and the rows would drop out.
  const QJsonArray selected =
      runTask(client->from("roles").eq("owner_uid", owner).gte("updated_at", "2024-03-05T09:07:00.123456Z").select());
  ASSERT_EQ(selected.size(), 2);
  expectSameRow(rows[0].toObject(), byId(selected, a));
  expectSameRow(rows[1].toObject(), byId(selected, b));

  // The same key again overwrites the row instead of adding one.
  QJsonObject renamed = roleRow(a, owner, "Manager");
  renamed.insert("permission_version", 4);
  runTask(client->from("roles").upsert(QJsonArray{renamed}, "id"));
  const QJsonArray afterMerge = runTask(client->from("roles").in("id", {a, b}).order("name").select());
  ASSERT_EQ(afterMerge.size(), 2);
  // Ordered by name, "Manager" comes before "Viewer", so index 0 is row `a`.
  EXPECT_EQ(afterMerge[0].toObject().value("name").toString(), "Manager");
  EXPECT_EQ(afterMerge[0].toObject().value("permission_version").toInt(), 4);

  // No match is an empty array, not an error.
  EXPECT_TRUE(
      runTask(client->from("roles").gt("updated_at", "2030-01-01T00:00:00.000Z").eq("owner_uid", owner).select())
          .isEmpty());

  // Another owner sees none of these rows and deletes none of them.
  auto other = newClient("other");
  signUpAndIn(*other, uniqueEmail(), QStringLiteral("pass-word-5"));
  EXPECT_TRUE(runTask(other->from("roles").eq("owner_uid", owner).select()).isEmpty());
  // Does not throw although it may delete nothing; that the row survived shows in the owner's own
  // removal below, which must still return one row.
  runTask(other->from("roles").eq("id", a).remove());

  const QJsonArray removed = runTask(client->from("roles").eq("id", a).remove());
  EXPECT_EQ(removed.size(), 1);
  const QJsonArray left = runTask(client->from("roles").eq("owner_uid", owner).select("id"));
  ASSERT_EQ(left.size(), 1);
  // Whole-object equality also proves that `select("id")` returned no other column.
  EXPECT_EQ(left[0].toObject(), QJsonObject({{"id", b}}));
}

TEST_F(TableTest, DatabaseErrorsCarryTheirCode) {
  auto client = newClient("owner");
  signUpAndIn(*client, uniqueEmail(), QStringLiteral("pass-word-6"));
  try {
    runTask(client->from("no_such_table").eq("a", 1).select());
    FAIL() << "an unknown table answered";
  } catch (const BackendException& error) {
    EXPECT_GE(error.status(), 400);
    EXPECT_FALSE(error.message().isEmpty());
  }
}

TEST_F(TableTest, DatabaseFunctionsTakeAndGiveJson) {
  auto client = newClient("owner");
  const QString owner = signUpAndIn(*client, uniqueEmail(), QStringLiteral("pass-word-7"));
  const QJsonObject params{{"p_owner_uid", owner}};
  const QJsonValue marked = runTask(client->rpc("mark_owner_reset", params));
  EXPECT_TRUE(marked.toObject().value("ok").toBool());
  // Relies on the call above having set the marker.
  const QJsonObject marker = runTask(client->rpc("get_owner_reset_marker", params)).toObject();
  EXPECT_TRUE(marker.value("ok").toBool());
  EXPECT_TRUE(marker.value("last_reset_at").isString());

  // Asking for another owner's marker is refused by the function, not by the transport.
  const QJsonObject foreign{{"p_owner_uid", QUuid::createUuid().toString(QUuid::WithoutBraces)}};
  const QJsonObject refused = runTask(client->rpc("get_owner_reset_marker", foreign)).toObject();
  // The default of true makes a missing `ok` fail the test, so only an explicit false passes.
  EXPECT_FALSE(refused.value("ok").toBool(true));
}

}  // namespace
