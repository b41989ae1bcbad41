/*
 * Exercises the gateway's realtime endpoint over WebSockets and checks which row changes reach
 * which subscriber, how many channels may be held, and when a channel ends. A test opens a client,
 * joins a topic with table bindings, writes rows through the HTTP helpers and then reads the
 * client's queue. Absence is shown by order: a marker change that must arrive is written last, and
 * whatever stands before it in the queue is inspected. Joins therefore have to be answered before
 * the writes they should observe. Staff tests obtain their token from a claim that also leaves its
 * details in a shared variable, which the next claim overwrites.
 */
#include "base/ids.h"
#include "gateway_test_client.h"

#include "jwt.h"

#include <QDateTime>
#include <QEventLoop>
#include <QTimer>
#include <QUuid>
#include <QWebSocket>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A Phoenix client on the gateway's realtime endpoint; messages are queued as they arrive.
class RealtimeClient {
public:
  // vsn "2.0.0": messages travel as arrays [join_ref, ref, topic, event, payload]; they are
  // queued in the object form all the same.
  explicit RealtimeClient(const QString& vsn = "1.0.0") : arrays_(vsn == "2.0.0") {
    // Runs on the test's own thread while a wait spins an event loop, so the queue needs no lock.
    // Between waits nothing is added to it.
    QObject::connect(&socket_, &QWebSocket::textMessageReceived, [this](const QString& text) {
      const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
      // Text that is not a JSON object gives an empty object here, which has no event or ref for a
      // matcher to find.
      if (!arrays_) return received_.push_back(doc.object());
      const QJsonArray m = doc.array();
      // An array of any other length is kept under "malformed" instead of being indexed out of
      // range; without an event or a ref it is passed over by matchers that look for those.
      received_.push_back(
          m.size() == 5
              ? QJsonObject{{"join_ref", m[0]}, {"ref", m[1]}, {"topic", m[2]}, {"event", m[3]}, {"payload", m[4]}}
              : QJsonObject{{"malformed", text}});
    });
    // Host and port stay those of the running backend; the scheme, path and query are replaced.
    // The query carries the anonymous key, while the token that decides a channel's rights travels
    // later in its join.
    QUrl url(gatewayBackend().url);
    url.setScheme("ws");
    url.setPath("/realtime/v1/websocket");
    url.setQuery("apikey=" + QString::fromUtf8(gatewayBackend().anonKey) + "&vsn=" + vsn);
    socket_.open(url);
    // Opening is asynchronous, so the constructor blocks until the socket is connected or the wait
    // runs out. A timeout is not reported here; tests see it through isConnected() or a join that
    // gets no reply.
    waitFor([this] { return socket_.state() == QAbstractSocket::ConnectedState; });
  }

  bool isConnected() const { return socket_.state() == QAbstractSocket::ConnectedState; }

  // In the array form the position carries the meaning, so the five values must stand in the same
  // order as the indices 0 to 4 that the constructor reads.
  void send(const QJsonObject& message) {
    if (!arrays_) return sendText(QJsonDocument(message).toJson(QJsonDocument::Compact));
    sendText(QJsonDocument(QJsonArray{message.value("join_ref"), message.value("ref"), message.value("topic"),
                                      message.value("event"), message.value("payload")})
                 .toJson(QJsonDocument::Compact));
  }
  // Sends the text unaltered in either serializer, which lets a test send something that is no
  // valid message.
  void sendText(const QString& text) { socket_.sendTextMessage(text); }
  void sendBinary(const QByteArray& bytes) { socket_.sendBinaryMessage(bytes); }

  // Joins topic with postgres_changes bindings and answers the join's reply.
  QJsonObject join(const QString& topic, const QJsonArray& bindings, const QByteArray& accessToken) {
    // A new ref for each join ("1", then "2") tells its reply from those to earlier joins, even
    // when the same topic is joined again. It doubles as join_ref, the value the array form
    // carries first.
    const QString ref = QString::number(++ref_);
    send(QJsonObject{{"topic", topic},
                     {"event", "phx_join"},
                     {"payload", QJsonObject{{"config", QJsonObject{{"postgres_changes", bindings}}},
                                             {"access_token", QString::fromUtf8(accessToken)}}},
                     {"ref", ref},
                     {"join_ref", ref}});
    // Whatever was queued ahead of the reply is discarded, changes for other channels included, so
    // a join must not come between a write and the reading of its change. Without a reply the
    // result is empty, and its status equals neither "ok" nor "error".
    return next([&](const QJsonObject& m) { return m.value("event") == "phx_reply" && m.value("ref") == ref; });
  }

  // Discards messages until one matches; an empty object when none came in time.
  QJsonObject next(const std::function<bool(const QJsonObject&)>& matches) {
    // Stays empty unless a message matches, and so doubles as the answer for a timeout.
    QJsonObject found;
    waitFor([&] {
      // Takes messages off the front one by one and stops at the match, leaving later ones queued
      // for the next call. The predicate sees a message once, which lets callers use it to record
      // what passes by.
      while (!received_.empty()) {
        const QJsonObject m = received_.front();
        received_.pop_front();
        if (matches(m)) {
          found = m;
          return true;
        }
      }
      // The queue is used up without a match; the wait calls this again after more messages had a
      // chance to arrive.
      return false;
    });
    return found;
  }

  // Every change event up to and including the first that matches.
  QList<QJsonObject> changesUntil(const std::function<bool(const QJsonObject&)>& last) {
    QList<QJsonObject> changes;
    // Collects as a side effect of the predicate: replies, system messages and closes are dropped,
    // changes are kept in arrival order. When time runs out, the changes gathered so far are
    // answered without the awaited last one.
    next([&](const QJsonObject& m) {
      if (m.value("event") != "postgres_changes") return false;
      changes.append(m);
      return last(m);
    });
    return changes;
  }

private:
  // Spins a local event loop until done() holds, looking every 5 ms for at most 15 seconds.
  // Sleeping instead would not do, since the socket delivers its messages through events on this
  // thread.
  void waitFor(const std::function<bool()>& done) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
      if (done()) loop.quit();
    });
    // The loop is the timer's context object, so a wait that ends early takes its pending deadline
    // with it and cannot cut a later wait short.
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    poll.start(5);
    // Checked once before looping, so a condition met by messages already queued returns at once.
    if (!done()) loop.exec();
  }

  // Fixed at construction, because the serializer is agreed in the connection's query; it governs
  // both sending and receiving.
  bool arrays_;
  QWebSocket socket_;
  // Oldest message at the front, in the object form whichever serializer is spoken.
  std::deque<QJsonObject> received_;
  // The last ref used by a join on this socket. Tests give their other messages refs that are
  // words, such as "hb" or "leave", which cannot collide with these numbers.
  int ref_ = 0;
};

// A join's bindings for one owner's roles: "*" asks for inserts, updates and deletes, and the
// filter has the form column=eq.value. The caller chooses the owner freely, which is how tests ask
// for rows that are not the token's own.
QJsonArray rolesOf(const QString& ownerUid) {
  return QJsonArray{
      QJsonObject{{"event", "*"}, {"schema", "public"}, {"table", "roles"}, {"filter", "owner_uid=eq." + ownerUid}}};
}

// The changed row's envelope (type, table, record, old_record). A missing level yields an empty
// object, so callers can chain lookups on a message of another kind without checking first.
QJsonObject data(const QJsonObject& message) { return message.value("payload").toObject().value("data").toObject(); }

// Looks at both the new and the old row, because a delete is recognised by the id in old_record.
// The table is not compared; callers pass freshly made UUIDs, which do not recur in other rows.
bool isChangeOfRole(const QJsonObject& message, const QString& roleId) {
  const QJsonObject d = data(message);
  return d.value("record").toObject().value("id") == roleId || d.value("old_record").toObject().value("id") == roleId;
}

// The first call for an id inserts the role and a further one updates it; both are expected to
// answer 201. A failed ASSERT leaves this function alone, so the calling test goes on after it.
void upsertRole(const Owner& owner, const QString& id, const QString& name) {
  const HttpAnswer answer =
      call("POST", "/rest/v1/roles?on_conflict=id", owner.accessToken,
           QJsonDocument(QJsonObject{{"id", id}, {"owner_uid", owner.uid}, {"name", name}}).toJson(),
           {{"Prefer", "resolution=merge-duplicates"}});
  ASSERT_EQ(answer.status, 201) << answer.body.toStdString();
}

// One role of Alice's goes through insert, update and delete, and her client must see exactly
// those three changes. Bob's client and a third one that asks for Bob's rows with Alice's token
// are then read up to a marker of their own.
TEST(GatewayRealtime, SubscribersReceiveTheirOwnersChangesOnly) {
  const Owner alice = signUpOwner();
  const Owner bob = signUpOwner();
  RealtimeClient aliceClient, bobClient, spy;
  ASSERT_TRUE(aliceClient.isConnected());

  const QString aliceTopic = "realtime:access-control:" + alice.uid;
  // Joined before the first write, since the number of changes is checked exactly below.
  const QJsonObject reply = aliceClient.join(aliceTopic, rolesOf(alice.uid), alice.accessToken);
  ASSERT_EQ(reply.value("payload").toObject().value("status").toString(), "ok")
      << QJsonDocument(reply).toJson().toStdString();
  // The join's reply lists the accepted bindings with an id for each; changes later name that id
  // to say which binding they matched.
  const QJsonArray bound =
      reply.value("payload").toObject().value("response").toObject().value("postgres_changes").toArray();
  ASSERT_EQ(bound.size(), 1);
  EXPECT_EQ(bound[0].toObject().value("table").toString(), "roles");
  EXPECT_EQ(bound[0].toObject().value("filter").toString(), "owner_uid=eq." + alice.uid);

  ASSERT_EQ(bobClient.join("realtime:access-control:" + bob.uid, rolesOf(bob.uid), bob.accessToken)
                .value("payload")
                .toObject()
                .value("status"),
            "ok");
  // Alice's token asking for Bob's rows: the join stands, but no row of Bob's may arrive.
  const QString spyTopic = "realtime:spy";
  ASSERT_EQ(spy.join(spyTopic, rolesOf(bob.uid), alice.accessToken).value("payload").toObject().value("status"), "ok");
  // A second channel on the same socket that does receive rows. Without it silence on the first
  // could just mean that nothing had arrived yet.
  ASSERT_EQ(spy.join("realtime:own", rolesOf(alice.uid), alice.accessToken).value("payload").toObject().value("status"),
            "ok");

  const QString roleId = QUuid::createUuid().toString(QUuid::WithoutBraces);
  // Two writes under one id, then a delete: the feed should hold INSERT "Manager", UPDATE "Boss"
  // and DELETE, in that order.
  upsertRole(alice, roleId, "Manager");
  upsertRole(alice, roleId, "Boss");
  ASSERT_EQ(call("DELETE", "/rest/v1/roles?id=eq." + roleId, alice.accessToken).status, 204);

  // The delete is the last of the three writes, so reading up to it must give a list of 3; a
  // duplicate or a foreign row would make it longer.
  const QList<QJsonObject> seen = aliceClient.changesUntil(
      [&](const QJsonObject& m) { return data(m).value("type") == "DELETE" && isChangeOfRole(m, roleId); });
  ASSERT_EQ(seen.size(), 3);
  for (const QJsonObject& m : seen) {
    EXPECT_EQ(m.value("topic").toString(), aliceTopic);
    // The list must hold the one id the join answered, and no other.
    EXPECT_EQ(m.value("payload").toObject().value("ids").toArray(), QJsonArray{bound[0].toObject().value("id")});
    EXPECT_EQ(data(m).value("table").toString(), "roles");
    EXPECT_EQ(data(m).value("schema").toString(), "public");
    EXPECT_FALSE(data(m).value("commit_timestamp").toString().isEmpty());
  }
  EXPECT_EQ(data(seen[0]).value("type").toString(), "INSERT");
  EXPECT_EQ(data(seen[0]).value("record").toObject().value("name").toString(), "Manager");
  EXPECT_EQ(data(seen[1]).value("type").toString(), "UPDATE");
  EXPECT_EQ(data(seen[1]).value("record").toObject().value("name").toString(), "Boss");
  // An update carries the former row's ordinary columns too, not merely its key.
  EXPECT_EQ(data(seen[1]).value("old_record").toObject().value("name").toString(), "Manager");
  // A delete has its row in old_record, so the id is read from there.
  EXPECT_EQ(data(seen[2]).value("old_record").toObject().value("id").toString(), roleId);

  // Changes reach each socket in feed order, so a last change of each subscriber's own shows
  // that nothing of the other owner came before it.
  const QString bobRole = QUuid::createUuid().toString(QUuid::WithoutBraces);
  // Bob's role is written before Alice's last one, so if it were delivered to the third client it
  // would stand ahead of the marker that ends the reading.
  upsertRole(bob, bobRole, "Viewer");
  const QString aliceLast = QUuid::createUuid().toString(QUuid::WithoutBraces);
  upsertRole(alice, aliceLast, "Last");

  // Alice's earlier changes would also show up here if they had reached Bob's socket, as they were
  // written before his role.
  const QList<QJsonObject> bobSeen =
      bobClient.changesUntil([&](const QJsonObject& m) { return isChangeOfRole(m, bobRole); });
  ASSERT_FALSE(bobSeen.isEmpty());
  for (const QJsonObject& m : bobSeen)
    EXPECT_EQ(data(m).value("record").toObject().value("owner_uid").toString(), bob.uid);

  // Both of this socket's channels share one queue, so a change on either is collected; the topic
  // tells them apart. Rows on the own channel are expected, rows on the other are not.
  const QList<QJsonObject> spySeen =
      spy.changesUntil([&](const QJsonObject& m) { return isChangeOfRole(m, aliceLast); });
  ASSERT_FALSE(spySeen.isEmpty());
  for (const QJsonObject& m : spySeen)
    EXPECT_NE(m.value("topic").toString(), spyTopic) << "a row of another owner leaked";
}

// A subscriber filtering on user_id: another tenant may write rows carrying that id (an
// override names any user id), and those must not reach the subscriber.
TEST(GatewayRealtime, AFilterOnUserIdDeliversRowsOfTheSubscribersOwnerOnly) {
  // Alice's uid plays two parts: she is an owner, and it is also the user_id written into both
  // owners' override rows. The filter therefore matches both rows, and the owner alone tells them
  // apart.
  const Owner alice = signUpOwner();
  const Owner bob = signUpOwner();
  RealtimeClient aliceClient;
  const QJsonArray mine{QJsonObject{{"event", "*"},
                                    {"schema", "public"},
                                    {"table", "user_permission_overrides"},
                                    {"filter", "user_id=eq." + alice.uid}}};
  ASSERT_EQ(aliceClient.join("realtime:mine", mine, alice.accessToken).value("payload").toObject().value("status"),
            "ok");
  // A plain insert without the merge preference; callers pass a fresh id each time, so 201 means
  // that a new row was stored.
  const auto writeOverride = [](const Owner& owner, const QString& id, const QString& userId) {
    const HttpAnswer answer = call("POST", "/rest/v1/user_permission_overrides", owner.accessToken,
                                   QJsonDocument(QJsonObject{{"id", id},
                                                             {"owner_uid", owner.uid},
                                                             {"user_id", userId},
                                                             {"permission_name", "sales.view"},
                                                             {"allowed", true}})
                                       .toJson());
    ASSERT_EQ(answer.status, 201) << answer.body.toStdString();
  };
  // Bob's row goes first. Written after Alice's, it could arrive once reading had already stopped
  // and would be missed.
  writeOverride(bob, QUuid::createUuid().toString(QUuid::WithoutBraces), alice.uid);
  const QString last = QUuid::createUuid().toString(QUuid::WithoutBraces);
  writeOverride(alice, last, alice.uid);

  const QList<QJsonObject> seen = aliceClient.changesUntil(
      [&](const QJsonObject& m) { return data(m).value("record").toObject().value("id") == last; });
  ASSERT_FALSE(seen.isEmpty());
  for (const QJsonObject& m : seen)
    EXPECT_EQ(data(m).value("record").toObject().value("owner_uid").toString(), alice.uid)
        << "another tenant's row carrying the subscriber's user id arrived";
}

// What later steps need of a claimed staff device: token is sent as the channel's access token,
// tokenId names the credential when it is revoked, and roleId is the role created for it.
struct StaffSession {
  QString userId;
  QString tokenId;
  QByteArray token;
  QString roleId;
};
// Overwritten by each call of claimedStaffSession(), so a test with two staff users copies it
// between the claims.
StaffSession lastStaff;  // the last claim's user, credential and session token

// For rows where either an insert or a merge will do, so any status below 300 passes. A failure is
// recorded and the test continues.
void postRow(const QString& path, const QByteArray& as, const QJsonObject& row) {
  const HttpAnswer answer =
      call("POST", path, as, QJsonDocument(row).toJson(), {{"Prefer", "resolution=merge-duplicates"}});
  EXPECT_LT(answer.status, 300) << path.toStdString() << answer.body.toStdString();
}

// Links a permission key to a role of the owner's.
void grantKey(const Owner& owner, const QString& roleId, const QString& key) {
  // The key's text fills both permission columns. With a fresh id there is no row to merge into,
  // so the call adds a link.
  postRow("/rest/v1/role_permissions?on_conflict=id", owner.accessToken,
          {{"id", newId()},
           {"owner_uid", owner.uid},
           {"role_id", roleId},
           {"permission_id", key},
           {"permission_name", key}});
}

// Issues a QR credential of the owner's for a new role with the given name and keys and claims it
// as a staff device, and answers the device's session token. By default the staff user manages
// roles, so that it may read its owner's roles, their links and the settings row.
QByteArray claimedStaffSession(const Owner& owner, const QString& roleName = "Cashier",
                               const QStringList& keys = {"settings.manage_roles"}) {
  // A role of its own for each claim, so that the session's rights are exactly the keys passed in.
  // Role and links are written before the claim, and the session has its rights from the start.
  const QString roleId = newId();
  upsertRole(owner, roleId, roleName);
  for (const QString& key : keys) grantKey(owner, roleId, key);
  const QString credential = "qr-" + newId();
  const HttpAnswer issued = call("POST", "/rest/v1/qr_login_tokens", owner.accessToken,
                                 QJsonDocument(QJsonObject{{"token_id", newId()},
                                                           {"owner_uid", owner.uid},
                                                           {"token", credential},
                                                           {"role_id", roleId},
                                                           {"credential_type", "qr"}})
                                     .toJson());
  EXPECT_EQ(issued.status, 201) << issued.body.toStdString();
  // The claim is made with the anonymous key, as a device has no token of its own yet; the
  // credential's text is what it presents.
  const HttpAnswer claimed =
      call("POST", "/rest/v1/rpc/claim_qr_token", gatewayBackend().anonKey,
           QJsonDocument(QJsonObject{{"p_token", credential}, {"p_user_id", "qr_" + newId()}}).toJson());
  EXPECT_TRUE(claimed.object().value("ok").toBool()) << claimed.body.toStdString();
  // User and token ids are taken from the gateway's answer, not from the values sent. The token
  // stays empty here and is filled in just below.
  lastStaff = StaffSession{
      claimed.object().value("user_id").toString(), claimed.object().value("token_id").toString(), {}, roleId};
  // A claim may answer a fresh session token; the credential's text serves where it does not.
  const QString sessionToken = claimed.object().value("session_token").toString();
  lastStaff.token = sessionToken.isEmpty() ? credential.toUtf8() : sessionToken.toUtf8();
  return lastStaff.token;
}

// One staff socket holds two channels, for its own owner and for another one. Both joins succeed;
// the difference must show in what is delivered.
TEST(GatewayRealtime, StaffSessionsReceiveTheirOwnersChangesOnly) {
  const Owner alice = signUpOwner();
  const Owner bob = signUpOwner();
  const QByteArray staffToken = claimedStaffSession(alice);
  RealtimeClient staff;
  ASSERT_TRUE(staff.isConnected());
  const QString topic = "realtime:access-control:" + alice.uid;
  const QJsonObject reply = staff.join(topic, rolesOf(alice.uid), staffToken);
  ASSERT_EQ(reply.value("payload").toObject().value("status").toString(), "ok")
      << QJsonDocument(reply).toJson().toStdString();
  // The staff token asking for the other owner's rows: the join stands, but nothing may arrive.
  const QString spyTopic = "realtime:access-control:" + bob.uid;
  ASSERT_EQ(staff.join(spyTopic, rolesOf(bob.uid), staffToken).value("payload").toObject().value("status"), "ok");

  // Written before Alice's role, which serves as the marker that ends the reading.
  const QString bobRole = newId();
  upsertRole(bob, bobRole, "Viewer");
  const QString aliceRole = newId();
  upsertRole(alice, aliceRole, "Clerk");

  // Feed order: a change of Bob's would arrive before Alice's later one.
  const QList<QJsonObject> seen =
      staff.changesUntil([&](const QJsonObject& m) { return isChangeOfRole(m, aliceRole); });
  ASSERT_FALSE(seen.isEmpty()) << "the staff session did not receive its owner's change";
  for (const QJsonObject& m : seen) {
    // Two checks for one rule: the topic catches a delivery on the other owner's channel, the
    // owner_uid a foreign row delivered on the right one.
    EXPECT_EQ(m.value("topic").toString(), topic);
    EXPECT_EQ(data(m).value("record").toObject().value("owner_uid").toString(), alice.uid)
        << "a row of another owner leaked";
  }
}

// Three unusable tokens are tried with a valid binding, then a valid token with an unusable
// binding, so each refusal has a single cause.
TEST(GatewayRealtime, JoinsWithBadTokensAreRefused) {
  RealtimeClient client;
  const Owner owner = signUpOwner();
  QByteArray tampered = owner.accessToken;
  // Swaps in 'A', or 'B' where an 'A' already stands, so the token surely differs. The last
  // character is left alone because unpadded base64url may keep unused bits there: 32 bytes take
  // 43 characters, the last holding 4 bits of data and 2 spare ones. Changing that one could
  // decode to the same bytes.
  tampered[tampered.size() - 2] = tampered[tampered.size() - 2] == 'A' ? 'B' : 'A';
  // In turn: the right shape with an altered signature, text without the three dotted parts, and
  // three parts with no real content.
  for (const QByteArray& token : {tampered, QByteArray("not-a-session-token"), QByteArray("a.b.c")}) {
    const QJsonObject reply = client.join("realtime:access-control:" + owner.uid, rolesOf(owner.uid), token);
    EXPECT_EQ(reply.value("payload").toObject().value("status").toString(), "error") << token.toStdString();
    // A refusal must also give a reason, though its wording is left open.
    EXPECT_FALSE(reply.value("payload").toObject().value("response").toObject().value("reason").toString().isEmpty());
  }
  // The token is good here, so the error comes from the filter, which uses the operator like where
  // the other tests use eq.
  const QJsonObject badFilter = client.join(
      "realtime:x",
      QJsonArray{QJsonObject{{"event", "*"}, {"schema", "public"}, {"table", "roles"}, {"filter", "owner_uid=like.x"}}},
      owner.accessToken);
  EXPECT_EQ(badFilter.value("payload").toObject().value("status").toString(), "error");
}

// The garbage and the heartbeat share one socket. The heartbeat's answer shows that the connection
// outlived what came before and that messages are still handled.
TEST(GatewayRealtime, HeartbeatsAreAnsweredAndGarbageIsIgnored) {
  RealtimeClient client;
  client.sendText("not json at all");
  client.sendText("[1, 2, 3]");
  // Valid JSON with the wrong types: a number for the topic and an object for the event.
  client.sendText(R"({"topic": 5, "event": {}})");
  client.sendText(R"({"topic": "realtime:x", "event": "phx_join", "payload": "nonsense", "ref": "9"})");
  // The length is given explicitly because the first byte is zero; without it the array would end
  // before that byte and be empty.
  client.sendBinary(QByteArray("\x00\xff", 2));
  client.send(QJsonObject{{"topic", "phoenix"}, {"event", "heartbeat"}, {"payload", QJsonObject()}, {"ref", "hb"}});
  // Picks the answer by ref, so a reply to the join with ref "9", should one come, is passed over
  // and does not matter.
  const QJsonObject reply = client.next([](const QJsonObject& m) { return m.value("ref") == "hb"; });
  EXPECT_EQ(reply.value("topic").toString(), "phoenix");
  EXPECT_EQ(reply.value("event").toString(), "phx_reply");
  EXPECT_EQ(reply.value("payload").toObject().value("status").toString(), "ok");
}

TEST(GatewayRealtime, LeavingAChannelIsAcknowledged) {
  const Owner owner = signUpOwner();
  RealtimeClient client;
  const QString topic = "realtime:access-control:" + owner.uid;
  ASSERT_EQ(client.join(topic, rolesOf(owner.uid), owner.accessToken).value("payload").toObject().value("status"),
            "ok");
  client.send(QJsonObject{{"topic", topic}, {"event", "phx_leave"}, {"payload", QJsonObject()}, {"ref", "leave"}});
  // The reply repeats the ref of the leave, which sets it apart from the join's earlier reply on
  // the same topic.
  const QJsonObject reply = client.next([](const QJsonObject& m) { return m.value("ref") == "leave"; });
  EXPECT_EQ(reply.value("payload").toObject().value("status").toString(), "ok");
}

// A socket holds at most 100 channels, and one credential at most 100 over all its sockets: a
// join beyond either is refused, the channels held keep receiving, and a channel left makes room.
TEST(GatewayRealtime, ChannelsAreLimitedPerSocketAndPerCredential) {
  // The second owner's credential is there to tell the two limits apart: it holds no channels, so
  // a refusal of it can come from the socket alone.
  const Owner owner = signUpOwner();
  const Owner other = signUpOwner();
  const auto status = [](const QJsonObject& reply) {
    return reply.value("payload").toObject().value("status").toString();
  };
  RealtimeClient first;
  // Topics c0 to c99 fill the socket and the credential at once; c100 would be the 101st for both.
  for (int i = 0; i < 100; ++i)
    ASSERT_EQ(status(first.join("realtime:c" + QString::number(i), rolesOf(owner.uid), owner.accessToken)), "ok")
        << "channel " << i;
  EXPECT_EQ(status(first.join("realtime:c100", rolesOf(owner.uid), owner.accessToken)), "error")
      << "a 101st channel on one socket";
  EXPECT_EQ(status(first.join("realtime:other", rolesOf(other.uid), other.accessToken)), "error")
      << "a 101st channel on one socket, whatever its credential";
  // Done while the limit is reached: c7 is replaced, not added, so the count stays at 100 and the
  // join must pass.
  EXPECT_EQ(status(first.join("realtime:c7", rolesOf(owner.uid), owner.accessToken)), "ok")
      << "joining an open topic again replaces its channel";

  // This socket is empty, so the refusal below can come from the credential's count alone.
  RealtimeClient second;
  EXPECT_EQ(status(second.join("realtime:more", rolesOf(owner.uid), owner.accessToken)), "error")
      << "the credential holds its 100 channels on the first socket";
  // Passes because the refused join on the first socket was not counted as a channel of this
  // credential.
  EXPECT_EQ(status(second.join("realtime:other", rolesOf(other.uid), other.accessToken)), "ok")
      << "another credential is not held back";

  first.send(QJsonObject{{"topic", "realtime:c0"}, {"event", "phx_leave"}, {"payload", QJsonObject()}, {"ref", "out"}});
  // Waits for the leave to be acknowledged before joining on the other socket. Messages on two
  // sockets have no order between them, so the join could otherwise overtake the leave.
  EXPECT_EQ(status(first.next([](const QJsonObject& m) { return m.value("ref") == "out"; })), "ok");
  EXPECT_EQ(status(second.join("realtime:more", rolesOf(owner.uid), owner.accessToken)), "ok")
      << "a channel left makes room for the credential";

  const QString roleId = newId();
  // The second socket's other channel filters on the other owner, so this change can reach it
  // through "realtime:more" alone, the channel admitted last.
  upsertRole(owner, roleId, "Clerk");
  EXPECT_FALSE(second.changesUntil([&](const QJsonObject& m) { return isChangeOfRole(m, roleId); }).isEmpty())
      << "the channels held keep receiving";
}

// Channels joined with the anonymous key (or with no key) count against the address they come
// from, as a credential's do: spread over sockets, one address still holds 100 at most.
TEST(GatewayRealtime, AnonymousChannelsAreLimitedPerAddress) {
  const Owner owner = signUpOwner();
  const auto status = [](const QJsonObject& reply) {
    return reply.value("payload").toObject().value("status").toString();
  };
  RealtimeClient first;
  // Even numbers join without a key and odd ones with the anonymous key, 50 of each, so the limit
  // of 100 is reached only if both kinds share one count.
  for (int i = 0; i < 100; ++i)
    ASSERT_EQ(status(first.join("realtime:a" + QString::number(i), rolesOf(owner.uid),
                                i % 2 ? gatewayBackend().anonKey : QByteArray())),
              "ok")
        << "channel " << i;
  RealtimeClient second;
  EXPECT_EQ(status(second.join("realtime:more", rolesOf(owner.uid), gatewayBackend().anonKey)), "error")
      << "the address holds its 100 anonymous channels on the first socket";
  EXPECT_EQ(status(second.join("realtime:none", rolesOf(owner.uid), QByteArray())), "error") << "nor without a key";
  // The address is still full at this point, so success shows that a signed-in credential is
  // counted apart from it.
  EXPECT_EQ(status(second.join("realtime:owner", rolesOf(owner.uid), owner.accessToken)), "ok")
      << "a credential of its own is not held back";
  // Channel a0 was joined without a key (0 is even), and the room it leaves is taken below by a
  // join with the anonymous key: again one count for both kinds.
  first.send(QJsonObject{{"topic", "realtime:a0"}, {"event", "phx_leave"}, {"payload", QJsonObject()}, {"ref", "out"}});
  EXPECT_EQ(status(first.next([](const QJsonObject& m) { return m.value("ref") == "out"; })), "ok");
  EXPECT_EQ(status(second.join("realtime:more", rolesOf(owner.uid), gatewayBackend().anonKey)), "ok")
      << "a channel left makes room for the address";
}

bool isClose(const QJsonObject& m, const QString& topic) {
  return m.value("topic") == topic && m.value("event") == "phx_close";
}

// The same binding as for roles, for a table of the caller's choice. It stays an array of one, so
// it can be passed to a join directly, or its first element gathered with others into one join.
QJsonArray tableOf(const QString& table, const QString& ownerUid) {
  return QJsonArray{
      QJsonObject{{"event", "*"}, {"schema", "public"}, {"table", table}, {"filter", "owner_uid=eq." + ownerUid}}};
}

// A channel lives as long as its credential. When the credential ends, the channel is told
// (a system error and phx_close) and receives nothing more: a later change of the same owner
// reaches a watching channel on the same socket, and nothing reaches the ended one before it.
TEST(GatewayRealtime, ChannelsEndWithTheirCredentials) {
  const Owner owner = signUpOwner();
  RealtimeClient client;
  const QString watcher = "realtime:watcher";
  // The watcher joins with the service role key, a credential none of the steps below ends, so it
  // remains to receive the markers.
  ASSERT_EQ(client.join(watcher, rolesOf(owner.uid), gatewayBackend().serviceRoleKey)
                .value("payload")
                .toObject()
                .value("status"),
            "ok");

  // Ends the channel's credential with end(), then shows that the channel closed and that a
  // later change went to the watcher only.
  auto expectEnded = [&](const QString& topic, const std::function<void()>& end, const char* what) {
    end();
    // Reading up to the close discards what came before it. The marker is written after that, so
    // the changes collected next were delivered after the channel's end.
    const QJsonObject closed = client.next([&](const QJsonObject& m) { return isClose(m, topic); });
    EXPECT_FALSE(closed.isEmpty()) << what << ": the channel was not closed";
    const QString marker = newId();
    upsertRole(owner, marker, "Marker");
    // The marker must arrive on the watcher's topic to count as the end. The same change on the
    // ended topic would be collected on the way and fail the check below.
    const QList<QJsonObject> seen = client.changesUntil(
        [&](const QJsonObject& m) { return m.value("topic") == watcher && isChangeOfRole(m, marker); });
    ASSERT_FALSE(seen.isEmpty()) << what;
    for (const QJsonObject& m : seen)
      EXPECT_NE(m.value("topic").toString(), topic) << what << ": delivered after the end";
  };

  // An access token that expires in two seconds.
  const QByteArray shortLived = jwt::sign(QJsonObject{{"role", "authenticated"},
                                                      {"sub", owner.uid},
                                                      {"aud", "authenticated"},
                                                      {"iss", jwt::kIssuer},
                                                      {"exp", double(QDateTime::currentSecsSinceEpoch() + 2)}},
                                          gatewayBackend().jwtSecret);
  // The join has to be answered within the token's two seconds, so it follows the signing
  // directly.
  ASSERT_EQ(
      client.join("realtime:expiring", rolesOf(owner.uid), shortLived).value("payload").toObject().value("status"),
      "ok");
  // Nothing is done to end this credential: the wait for the close, up to 15 seconds, gives the
  // two seconds time to pass.
  expectEnded(
      "realtime:expiring", [] {}, "an expired JWT");

  // Sign-out ends the session's channels.
  const HttpAnswer signedIn =
      call("POST", "/auth/v1/token?grant_type=password", gatewayBackend().anonKey,
           QJsonDocument(QJsonObject{{"email", owner.email}, {"password", "correct horse"}}).toJson());
  const QByteArray access = signedIn.object().value("access_token").toString().toUtf8();
  ASSERT_EQ(client.join("realtime:signed-in", rolesOf(owner.uid), access).value("payload").toObject().value("status"),
            "ok");
  expectEnded(
      "realtime:signed-in", [&] { EXPECT_EQ(call("POST", "/auth/v1/logout?scope=local", access).status, 204); },
      "sign-out");
  EXPECT_EQ(client.join("realtime:again", rolesOf(owner.uid), access).value("payload").toObject().value("status"),
            "error")
      << "a signed-out session's token opens no channel";

  // A revoked staff credential.
  const QByteArray revokedStaff = claimedStaffSession(owner);
  // Revocation names the credential by its token id, not by the text the device holds, so the id
  // is kept from the claim.
  const QString revokedTokenId = lastStaff.tokenId;
  ASSERT_EQ(
      client.join("realtime:revoked", rolesOf(owner.uid), revokedStaff).value("payload").toObject().value("status"),
      "ok");
  expectEnded(
      "realtime:revoked",
      [&] {
        const HttpAnswer revoked =
            call("POST", "/rest/v1/rpc/revoke_qr_token", owner.accessToken,
                 QJsonDocument(QJsonObject{{"p_owner_uid", owner.uid}, {"p_token_id", revokedTokenId}}).toJson());
        EXPECT_TRUE(revoked.object().value("ok").toBool()) << revoked.body.toStdString();
      },
      "revocation");
}

// A deactivated staff user first receives the change that deactivates it (the device signs out
// on it), then its channel closes.
TEST(GatewayRealtime, ADeactivatedStaffUserReceivesItsDeactivationLast) {
  // The order matters as much as the delivery: a channel closed first would leave the device
  // without the row that tells it to sign out.
  const Owner owner = signUpOwner();
  const QByteArray token = claimedStaffSession(owner);
  const QString staffUser = lastStaff.userId;
  RealtimeClient client;
  const QString topic = "realtime:access-control:" + owner.uid;
  ASSERT_EQ(client.join(topic, tableOf("app_users", owner.uid), token).value("payload").toObject().value("status"),
            "ok");
  const HttpAnswer changed = call("POST", "/rest/v1/rpc/update_app_user_access", owner.accessToken,
                                  QJsonDocument(QJsonObject{{"p_owner_uid", owner.uid},
                                                            {"p_target_user_id", staffUser},
                                                            {"p_role_id", QJsonValue()},
                                                            {"p_is_active", false}})
                                      .toJson());
  ASSERT_TRUE(changed.object().value("ok").toBool()) << changed.body.toStdString();

  QList<QString> events;
  // Uses the predicate as a recorder: each message of this topic adds an entry, and the close ends
  // the reading. The join's reply was already consumed, and other kinds of event are passed over
  // unrecorded.
  client.next([&](const QJsonObject& m) {
    if (m.value("topic") != topic) return false;
    const QString event = m.value("event").toString();
    if (event == "postgres_changes") {
      const QJsonObject row = data(m).value("record").toObject();
      // Both the user and the cleared flag must match, so another change in app_users is noted but
      // does not pass for the deactivation.
      events.append(row.value("user_id") == staffUser && row.value("is_active") == false ? "deactivation"
                                                                                         : "other change");
    } else if (event == "system" || event == "phx_close") {
      events.append(event);
    }
    return event == "phx_close";
  });
  ASSERT_FALSE(events.isEmpty());
  EXPECT_TRUE(events.contains("deactivation")) << "the deactivation must reach the device";
  // With "deactivation", "system", "phx_close" the size is 3 and index 1 gives "system".
  // QList::value() answers an empty string for an index out of range, so a list of one entry fails
  // the check without crashing.
  EXPECT_EQ(events.value(events.size() - 2), "system");
  EXPECT_EQ(events.last(), "phx_close");
  // indexOf() gives -1 for a missing entry, which would also compare as less; the contains() check
  // above covers that case.
  EXPECT_LT(events.indexOf("deactivation"), events.indexOf("system")) << "the deactivation comes before the end";
}

// A staff session hears what its own snapshot holds as well, and no more: its owner's access rows,
// the settings row without the owner's app-lock verifier, its own device-slot rows; no business
// rows and no other user's devices.
TEST(GatewayRealtime, AStaffSessionHearsItsAccessRowsAndNoMore) {
  // Four tables are bound on one channel and a row is written to each. Which of them arrive, and
  // with which columns, is then compared with what a staff session may read.
  const Owner owner = signUpOwner();
  const QByteArray token = claimedStaffSession(owner);
  const QString staffUser = lastStaff.userId;
  RealtimeClient client;
  const QString topic = "realtime:access-control:" + owner.uid;
  QJsonArray bindings;
  for (const char* table : {"parties", "user_settings", "user_devices", "roles"})
    bindings.append(tableOf(table, owner.uid).first());
  ASSERT_EQ(client.join(topic, bindings, token).value("payload").toObject().value("status"), "ok");

  const auto post = [](const QString& path, const QByteArray& as, const QJsonObject& body) {
    const HttpAnswer answer =
        call("POST", path, as, QJsonDocument(body).toJson(), {{"Prefer", "resolution=merge-duplicates"}});
    EXPECT_LT(answer.status, 300) << path.toStdString() << answer.body.toStdString();
    return answer;
  };
  const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
  post("/rest/v1/parties?on_conflict=party_id", owner.accessToken,
       {{"party_id", newId()}, {"owner_uid", owner.uid}, {"name", "Mill"}, {"created_at", now}, {"updated_at", now}});
  // The app_lock_ columns are filled on purpose, so that their absence from the delivered row
  // means they were withheld and not merely unset.
  post("/rest/v1/user_settings?on_conflict=owner_uid", owner.accessToken,
       {{"owner_uid", owner.uid},
        {"app_name", "Shop"},
        {"app_lock_hash", "verifier"},
        {"app_lock_salt", "salt"},
        {"app_lock_kdf", "pbkdf2-hmac-sha256"},
        {"app_lock_iterations", 600000}});
  // Claims one device slot for the owner and one for the staff user. Both rows match the channel's
  // owner filter, so the user_id alone separates the slot it may hear from the one it may not.
  for (const auto& [user, as] : {std::pair{owner.uid, owner.accessToken}, std::pair{staffUser, token}}) {
    QJsonObject claim{{"p_user_id", user},     {"p_owner_uid", owner.uid}, {"p_device_id", newId()},
                      {"p_device_name", "PC"}, {"p_platform", "windows"},  {"p_qr_token", QJsonValue()}};
    // The staff user proves itself inside the body: its session token goes in p_qr_token while the
    // call itself carries the anonymous key. The owner sends its access token with the call and
    // leaves p_qr_token null.
    if (user == staffUser) claim.insert("p_qr_token", QString::fromUtf8(token));
    const HttpAnswer claimed =
        post("/rest/v1/rpc/claim_device_slot", user == staffUser ? gatewayBackend().anonKey : as, claim);
    EXPECT_TRUE(claimed.object().value("ok").toBool()) << claimed.body.toStdString();
  }
  // Written after the other rows, so reading up to it covers whatever they delivered.
  const QString marker = newId();
  upsertRole(owner, marker, "Marker");

  QStringList heard;
  for (const QJsonObject& m : client.changesUntil([&](const QJsonObject& m) { return isChangeOfRole(m, marker); })) {
    const QString table = data(m).value("table").toString();
    const QJsonObject row = data(m).value("record").toObject();
    heard.append(table);
    if (table == "user_settings") {
      EXPECT_EQ(row.value("app_name"), "Shop");
      // Checks by prefix over the columns actually delivered, so a further app_lock_ column would
      // be caught without naming it here.
      for (const QString& column : row.keys())
        EXPECT_FALSE(column.startsWith("app_lock_")) << column.toStdString() << " reached a staff session";
    }
    if (table == "user_devices") {
      EXPECT_EQ(row.value("user_id").toString(), staffUser) << "another user's device";
    }
  }
  // The absence of parties means something because the two checks after it require other rows from
  // the same channel to have arrived.
  EXPECT_FALSE(heard.contains("parties")) << "a business row reached the staff session's channel";
  EXPECT_TRUE(heard.contains("user_settings"));
  EXPECT_TRUE(heard.contains("user_devices")) << "the staff session did not hear its own device slot";
}

// A staff channel hears an access row exactly when the same session's pull returns it: for staff
// users of several rights, a change of each kind of access row (its own and another user's, its
// own role and another with its link, the settings row) is heard or not as the pull of changes
// holds it or not.
TEST(GatewayRealtime, AStaffChannelHearsWhatItsPullReturns) {
  // A staff user's rights as a case: the name of its role and the keys linked to it. The first and
  // second cases both have no keys and differ by the role's name.
  struct Case {
    const char* name;
    QString roleName;
    QStringList keys;
  };
  const QList<Case> cases = {{"no keys", "Cashier", {}},
                             {"viewer", "Viewer", {}},
                             {"role manager", "Cashier", {"settings.manage_roles"}},
                             {"user manager", "Cashier", {"settings.manage_users"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new owner for each case keeps rows and rights of one case out of the next.
    const Owner owner = signUpOwner();
    claimedStaffSession(owner, "Clerk", {"sales.view"});
    // Copied before the next claim overwrites lastStaff; the second copy is the session under
    // test.
    const StaffSession other = lastStaff;
    const QByteArray token = claimedStaffSession(owner, c.roleName, c.keys);
    const StaffSession self = lastStaff;

    RealtimeClient client;
    const QString topic = "realtime:access-control:" + owner.uid;
    QJsonArray bindings;
    for (const char* table : {"roles", "role_permissions", "user_permission_overrides", "app_users", "user_settings"})
      bindings.append(tableOf(table, owner.uid).first());
    ASSERT_EQ(client.join(topic, bindings, token).value("payload").toObject().value("status"), "ok");

    // (table, key of the changed row, what it is)
    struct Probe {
      QString table;
      QString key;
      const char* what;
    };
    QList<Probe> probes;
    // Sends the whole row with the user's own role and is_active true, so that the change leaves
    // its rights and its session as they were.
    const auto renameUser = [&](const StaffSession& user, const QString& name) {
      postRow("/rest/v1/app_users?on_conflict=user_id", owner.accessToken,
              {{"user_id", user.userId},
               {"owner_uid", owner.uid},
               {"email", user.userId + "@staff.example"},
               {"name", name},
               {"role_id", user.roleId},
               {"is_active", true}});
    };
    renameUser(other, "Another");
    probes.append({"app_users", other.userId, "another staff user"});
    const QString otherOverride = newId();
    postRow("/rest/v1/user_permission_overrides?on_conflict=id", owner.accessToken,
            {{"id", otherOverride},
             {"owner_uid", owner.uid},
             {"user_id", other.userId},
             {"permission_id", "sales.delete"},
             {"permission_name", "sales.delete"},
             {"allowed", false},
             {"reason", "keeps deleting"}});
    probes.append({"user_permission_overrides", otherOverride, "another user's override"});
    // Repeats the name the role already has; the write is there to give the feed a change of
    // another user's role.
    upsertRole(owner, other.roleId, "Clerk");
    probes.append({"roles", other.roleId, "another role"});
    const QString otherLink = newId();
    postRow("/rest/v1/role_permissions?on_conflict=id", owner.accessToken,
            {{"id", otherLink},
             {"owner_uid", owner.uid},
             {"role_id", other.roleId},
             {"permission_id", "sales.create"},
             {"permission_name", "sales.create"}});
    probes.append({"role_permissions", otherLink, "another role's link"});
    // The case's own role name must be kept: "Viewer" and "Cashier" without keys are separate
    // cases, so another name would alter what is being tested.
    upsertRole(owner, self.roleId, c.roleName);
    probes.append({"roles", self.roleId, "its own role"});
    postRow("/rest/v1/user_settings?on_conflict=owner_uid", owner.accessToken,
            {{"owner_uid", owner.uid}, {"app_name", "Shop"}});
    // The settings row is identified by its owner, as there is one for each owner_uid.
    probes.append({"user_settings", owner.uid, "the settings row"});
    // Its own user row, always its own to read, comes last: what it hears comes before it.
    renameUser(self, "Self");
    probes.append({"app_users", self.userId, "its own user"});

    // A set of (table, key) pairs, so a row changed more than once counts once and order plays no
    // part in the comparison.
    QSet<QPair<QString, QString>> heard;
    const auto keyOf = [](const QString& table, const QJsonObject& row) {
      // The key column depends on the table and must agree with the keys given to the probes:
      // user_id for app_users, owner_uid for user_settings, id for the other three.
      const char* column = table == "app_users" ? "user_id" : table == "user_settings" ? "owner_uid" : "id";
      return row.value(column).toString();
    };
    // "Self" is a name given to the session's own user alone (the other becomes "Another"), so it
    // marks the last probe's change without ambiguity.
    const QList<QJsonObject> seen = client.changesUntil([&](const QJsonObject& m) {
      return data(m).value("table") == "app_users" && data(m).value("record").toObject().value("name") == "Self";
    });
    ASSERT_FALSE(seen.isEmpty()) << "the staff session did not hear its own user row";
    for (const QJsonObject& m : seen) {
      const QString table = data(m).value("table").toString();
      heard.insert({table, keyOf(table, data(m).value("record").toObject())});
    }

    // Made with the same staff token as the channel, passed in the body with its user id, and
    // after the probe writes, so both sides answer for the same rights and the same rows.
    const HttpAnswer pull = call("POST", "/rest/v1/rpc/pull_owner_changes", gatewayBackend().anonKey,
                                 QJsonDocument(QJsonObject{{"p_owner_uid", owner.uid},
                                                           {"p_from", QJsonValue()},
                                                           {"p_token", QString::fromUtf8(token)},
                                                           {"p_token_user_id", self.userId}})
                                     .toJson());
    ASSERT_TRUE(pull.object().value("ok").toBool()) << pull.body.toStdString();
    QSet<QPair<QString, QString>> pulled;
    for (const char* table : {"roles", "role_permissions", "user_permission_overrides", "app_users"})
      for (const QJsonValue row : pull.object().value(table).toArray())
        pulled.insert({table, keyOf(table, row.toObject())});
    // The settings come as a single object, not as an array of rows, and are added by hand under
    // the key its probe uses. When the answer holds no such object, the row counts as not pulled.
    if (pull.object().value("user_settings").isObject()) pulled.insert({"user_settings", owner.uid});

    // Compares both ways: a row heard but not pulled fails just as one pulled but not heard. The
    // expected rights are not spelled out, so a change to them needs no new table here as long as
    // both sides follow it.
    for (const Probe& p : probes)
      EXPECT_EQ(heard.contains({p.table, p.key}), pulled.contains({p.table, p.key}))
          << p.what << ": heard " << heard.contains({p.table, p.key}) << ", pulled "
          << pulled.contains({p.table, p.key});
    // Agreement alone would also hold if both sides gave out the row, so the first case pins one
    // result outright. The viewer case, also without keys, is left out by its role name.
    if (c.keys.isEmpty() && c.roleName == "Cashier") {
      EXPECT_FALSE(heard.contains({"app_users", other.userId}))
          << "another user's e-mail reached a staff user without keys";
    }
  }
}

// The array serializer of current official clients: joins, replies, changes and heartbeats.
TEST(GatewayRealtime, TheArraySerializerIsSpoken) {
  // The same steps as with the object form, since the client turns arrays into objects on arrival;
  // what differs is the wire format in both directions.
  const Owner owner = signUpOwner();
  RealtimeClient client("2.0.0");
  ASSERT_TRUE(client.isConnected());
  const QString topic = "realtime:access-control:" + owner.uid;
  const QJsonObject reply = client.join(topic, rolesOf(owner.uid), owner.accessToken);
  ASSERT_EQ(reply.value("payload").toObject().value("status").toString(), "ok")
      << QJsonDocument(reply).toJson().toStdString();
  // The join sends one value as both ref and join_ref, so the two must come back equal.
  EXPECT_EQ(reply.value("join_ref"), reply.value("ref")) << "the reply carries the join's join_ref";

  const QString roleId = newId();
  upsertRole(owner, roleId, "Array");
  const QList<QJsonObject> seen = client.changesUntil([&](const QJsonObject& m) { return isChangeOfRole(m, roleId); });
  ASSERT_FALSE(seen.isEmpty());
  EXPECT_EQ(seen.last().value("topic").toString(), topic);
  EXPECT_EQ(data(seen.last()).value("record").toObject().value("name").toString(), "Array");

  // A heartbeat belongs to no channel, hence the null join_ref; in the array form its place must
  // still be filled to keep the five positions.
  client.send(QJsonObject{{"topic", "phoenix"},
                          {"event", "heartbeat"},
                          {"payload", QJsonObject()},
                          {"ref", "hb2"},
                          {"join_ref", QJsonValue()}});
  const QJsonObject beat = client.next([](const QJsonObject& m) { return m.value("ref") == "hb2"; });
  EXPECT_EQ(beat.value("event").toString(), "phx_reply");
  EXPECT_EQ(beat.value("payload").toObject().value("status").toString(), "ok");
}

}  // namespace
