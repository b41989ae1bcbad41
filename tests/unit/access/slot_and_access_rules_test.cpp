// The pure rules of the device slot and the access listener: what a claim or heartbeat answer
// means, which realtime changes displace this device or revoke the session, and the role id
// every device derives from a name.

#include "access/device_slot_realtime_service.h"
#include "access/device_slot_state.h"
#include "access/permission_realtime_service.h"
#include "access/role_ids.h"
#include "access/staff_role_service.h"
#include "base/errors.h"
#include "remote/phoenix_message.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Wraps the text in brackets and takes the first element, because a JSON document holds an array
// or an object at its top level. This way a bare null can be tested like any other answer.
QJsonValue jsonValue(const char* text) {
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray("[") + text + "]");
  return document.array().first();
}

// The text "{}" gives an empty record, which stands for the side of a change that carries no data.
QJsonObject row(const char* text) { return jsonValue(text).toObject(); }

// The outcomes fall into three groups: accepted, refused, and unreadable. A refusal displaces the
// device unless its reason is slot_taken, which names the device holding the slot instead.
TEST(DeviceSlotRules, AClaimAnswerDecidesTheState) {
  const DeviceSlotClaimResult active{.state = DeviceSlotActive{}, .networkFailure = false};
  // An unreadable answer keeps the slot active and only raises the failure flag, so a garbled
  // reply does not throw the user out.
  const DeviceSlotClaimResult unreadable{.state = DeviceSlotActive{}, .networkFailure = true};
  // The type rule differs by field. A text "true" in ok counts as not accepted and displaces,
  // while a wrong type in reason, admin_exempt, current_device_name or claimed_at makes the answer
  // unreadable. That holds even when ok is true, so these types are checked before ok is acted on.
  // A missing or null device name falls back to "another device".
  const struct {
    const char* answer;
    DeviceSlotClaimResult expected;
  } cases[] = {
      {"null", unreadable},
      {"[]", unreadable},
      {R"({"ok": true})", active},
      {R"({"ok": true, "admin_exempt": true})", active},
      {R"({"ok": "true"})", {.state = DeviceSlotDisplaced{}, .networkFailure = false}},
      {R"({"ok": false})", {.state = DeviceSlotDisplaced{}, .networkFailure = false}},
      {R"({"ok": false, "reason": "not_authenticated"})", {.state = DeviceSlotDisplaced{}, .networkFailure = false}},
      {R"({"ok": false, "reason": "slot_taken", "current_device_name": "Front desk"})",
       {.state = DeviceSlotTaken{"Front desk"}, .networkFailure = false}},
      {R"({"ok": false, "reason": "slot_taken", "current_device_name": null})",
       {.state = DeviceSlotTaken{"another device"}, .networkFailure = false}},
      {R"({"ok": false, "reason": "slot_taken"})",
       {.state = DeviceSlotTaken{"another device"}, .networkFailure = false}},
      // A value of the wrong type makes the answer unreadable, whatever else it says.
      {R"({"ok": false, "reason": 3})", unreadable},
      {R"({"ok": true, "admin_exempt": "yes"})", unreadable},
      {R"({"ok": false, "reason": "slot_taken", "current_device_name": 7})", unreadable},
      {R"({"ok": false, "reason": "slot_taken", "claimed_at": false})", unreadable},
  };
  for (const auto& c : cases) EXPECT_EQ(claimResultFromAnswer(jsonValue(c.answer)), c.expected) << c.answer;
}

// Both parts are required: ok must be false and the reason must be slot_revoked. The same reason
// beside ok true does not displace, and neither does a refusal with another reason or an answer
// that is no object.
TEST(DeviceSlotRules, OnlyASlotRevokedRefusalOfTheHeartbeatDisplaces) {
  EXPECT_TRUE(heartbeatRevokesSlot(jsonValue(R"({"ok": false, "reason": "slot_revoked"})")));
  for (const char* answer : {R"({"ok": true})", R"({"ok": false, "reason": "slot_taken"})", R"({"ok": false})", "null",
                             "[]", R"({"ok": true, "reason": "slot_revoked"})"})
    EXPECT_FALSE(heartbeatRevokesSlot(jsonValue(answer))) << answer;
}

TEST(DeviceSlotRules, OnlyThisDevicesRowLosingTheSlotDisplaces) {
  // An update displaces only when the row is this device's, the old row was marked primary and the
  // new one is not. A null mark counts as not primary. A delete is judged by the device id in the
  // old row alone, with no primary mark needed, and an insert does not displace.
  const struct {
    const char* type;
    const char* newRow;
    const char* oldRow;
    bool displaces;
  } cases[] = {
      {"UPDATE", R"({"device_id": "me", "is_primary": false})", R"({"device_id": "me", "is_primary": true})", true},
      {"UPDATE", R"({"device_id": "me", "is_primary": null})", R"({"device_id": "me", "is_primary": true})", true},
      {"UPDATE", R"({"device_id": "other", "is_primary": false})", R"({"device_id": "other", "is_primary": true})",
       false},
      {"UPDATE", R"({"device_id": "me", "is_primary": true})", R"({"device_id": "me", "is_primary": true})", false},
      {"UPDATE", R"({"device_id": "me", "is_primary": false})", R"({"device_id": "me", "is_primary": false})", false},
      // Without the old primary mark nothing shows that the slot was held.
      {"UPDATE", R"({"device_id": "me", "is_primary": false})", R"({"device_id": "me"})", false},
      {"INSERT", R"({"device_id": "me", "is_primary": false})", "{}", false},
      {"DELETE", "{}", R"({"device_id": "me"})", true},
      {"DELETE", "{}", R"({"device_id": "other"})", false},
      {"DELETE", "{}", "{}", false},
  };
  for (const auto& c : cases) {
    const RealtimeChange change{.eventType = c.type,
                                .schema = "public",
                                .table = "user_devices",
                                .newRecord = row(c.newRow),
                                .oldRecord = row(c.oldRow)};
    // The message prints the type and both rows, since the rows of this table have no names to
    // tell them apart.
    EXPECT_EQ(changeDisplacesDevice(change, QStringLiteral("me")), c.displaces) << c.type << c.newRow << c.oldRow;
  }
  const RealtimeChange deleted{.eventType = "DELETE",
                               .schema = "public",
                               .table = "user_devices",
                               .newRecord = {},
                               .oldRecord = row(R"({"device_id": ""})")};
  EXPECT_FALSE(changeDisplacesDevice(deleted, QString()));
}

TEST(PermissionListenerRules, OnlyAClearRevocationOfTheOwnRowSignsOut) {
  // An update of the own row revokes when is_active is false, or when both rows carry a role id
  // and the two differ, such as r1 and r2. If either side lacks the role id, there is nothing to
  // compare and the session stays. Deleting the own row revokes as well, judged by the user id in
  // the old row.
  const struct {
    const char* type;
    const char* newRow;
    const char* oldRow;
    bool revokes;
  } cases[] = {
      {"UPDATE", R"({"user_id": "me", "is_active": false, "role_id": "r1"})", R"({"user_id": "me", "role_id": "r1"})",
       true},
      {"UPDATE", R"({"user_id": "me", "is_active": true, "role_id": "r2"})", R"({"user_id": "me", "role_id": "r1"})",
       true},
      {"UPDATE", R"({"user_id": "me", "is_active": true, "role_id": "r1"})", R"({"user_id": "me", "role_id": "r1"})",
       false},
      {"DELETE", "{}", R"({"user_id": "me"})", true},
      {"UPDATE", R"({"user_id": "other", "is_active": false})", R"({"user_id": "other"})", false},
      // An old row reduced to its key says nothing about the role: reload, never sign out.
      {"UPDATE", R"({"user_id": "me", "is_active": true, "role_id": "r1"})", R"({"user_id": "me"})", false},
      {"UPDATE", R"({"user_id": "me", "is_active": true, "role_id": "r1"})", "{}", false},
      {"UPDATE", R"({"user_id": "me", "is_active": true})", R"({"user_id": "me", "role_id": "r1"})", false},
  };
  for (const auto& c : cases) {
    // The rule reads plain records, so the table can drive it without a connection or a running
    // listener.
    const RealtimeChange change{.eventType = c.type,
                                .schema = "public",
                                .table = "app_users",
                                .newRecord = row(c.newRow),
                                .oldRecord = row(c.oldRow)};
    EXPECT_EQ(changeRevokesSession(change, QStringLiteral("me")), c.revokes) << c.type << c.newRow << c.oldRow;
  }
}

// The call passes "Admin" while the id was computed from "admin", so the name is lower-cased
// before hashing. Devices agree on an id without talking to each other only while the namespace,
// the text pattern and this lower-casing stay unchanged.
TEST(RoleIds, EveryDeviceDerivesTheSameVersion5Id) {
  // Computed independently: uuid.uuid5(uuid.NAMESPACE_URL, "quorel:role:owner-123:admin").
  EXPECT_EQ(deterministicRoleId("owner-123", "Admin"), "ca183d20-1cc6-5771-8353-d248e398259d");
  EXPECT_EQ(deterministicRoleId("owner-123", "viewer"), "afd60c25-66f7-5867-a07f-0bb830659176");
  // Blanks around the name are kept and go into the hash, so a caller that wants them ignored has
  // to trim first.
  EXPECT_NE(deterministicRoleId("owner-123", " admin "), deterministicRoleId("owner-123", "admin"));
}

// The name splits at its dot into resource and action. The description puts the capitalized action
// first and turns underscores into spaces: customer_payments.create becomes "Create customer
// payments", while the stored resource keeps its underscore.
TEST(StaffRoles, DefinitionsAreMadeFromTwoPartNames) {
  const Permission payments = StaffRoleService::permissionFromName("o1", "customer_payments.create");
  EXPECT_EQ(payments.description, "Create customer payments");
  EXPECT_EQ(payments.resource, "customer_payments");
  EXPECT_EQ(payments.action, "create");
  EXPECT_EQ(payments.ownerUid, "o1");
  EXPECT_EQ(StaffRoleService::permissionFromName("o1", "inventory.access").description, "Access inventory");
  // Covers a missing dot, an empty part on either side, three parts, and two parts that are only
  // blanks. The last shows that having a character on each side of the dot is not enough.
  for (const char* bad : {"sales", "sales.", ".view", "a.b.c", " . "}) {
    try {
      StaffRoleService::permissionFromName("o1", bad);
      // Reached only when no exception came, which is the failure this loop looks for.
      ADD_FAILURE() << bad;
    } catch (const AppError& e) {
      // The message repeats the name exactly as it was given, blanks included, so the caller can
      // find the bad entry.
      EXPECT_EQ(e.message(), QStringLiteral("Invalid permission name: ") + bad);
    }
  }
  // An empty text has no first letter to raise and must come back as it is.
  EXPECT_EQ(StaffRoleService::capitalize(""), "");
}

}  // namespace
