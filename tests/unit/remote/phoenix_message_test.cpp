/*
 * Checks how realtime frames are written to and read from JSON, how a row change is taken out of
 * an event payload, and how the socket address is derived from the backend's. No socket is opened.
 * Unusable input gives an empty optional, so a caller can skip a frame without handling an
 * exception.
 */
#include "remote/phoenix_message.h"
#include "remote/realtime_client.h"

#include <QJsonDocument>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

TEST(PhoenixMessage, EncodesAndDecodes) {
  const PhoenixMessage join{"realtime:access-control:o1", "phx_join",
                            QJsonObject{{"config", QJsonObject{}}, {"access_token", "t"}}, "3", "3"};
  const QJsonObject wire = QJsonDocument::fromJson(join.encode()).object();
  EXPECT_EQ(wire.value("topic").toString(), "realtime:access-control:o1");
  EXPECT_EQ(wire.value("event").toString(), "phx_join");
  EXPECT_EQ(wire.value("ref").toString(), "3");
  EXPECT_EQ(wire.value("join_ref").toString(), "3");

  const PhoenixMessage heartbeat{"phoenix", "heartbeat", QJsonObject{}, "4", {}};
  // The key has to be present with a JSON null: a missing key would read as undefined, for which
  // isNull() is false.
  EXPECT_TRUE(QJsonDocument::fromJson(heartbeat.encode()).object().value("join_ref").isNull());

  const std::optional<PhoenixMessage> back = PhoenixMessage::decode(join.encode());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->topic, join.topic);
  EXPECT_EQ(back->payload, join.payload);
  EXPECT_EQ(back->ref, "3");
}

TEST(PhoenixMessage, ReadsRepliesWithAnyRefForm) {
  const auto reply = PhoenixMessage::decode(
      R"({"topic":"realtime:x","event":"phx_reply","payload":{"status":"error","response":{"reason":"denied"}},"ref":12})");
  ASSERT_TRUE(reply);
  EXPECT_TRUE(reply->isReply());
  // A numeric ref of 12 becomes the text "12", so it can be compared with the text refs that were
  // sent.
  EXPECT_EQ(reply->ref, "12");
  EXPECT_EQ(reply->replyStatus(), "error");
  EXPECT_EQ(reply->replyResponse().value("reason").toString(), "denied");
}

TEST(PhoenixMessage, IgnoresFramesThatAreNotMessages) {
  // Covers empty text, broken JSON, JSON that is not an object, a topic of the wrong type and a
  // missing topic.
  for (const char* frame : {"", "not json", "[1,2]", R"({"topic":1,"event":"x"})", R"({"event":"x"})", "null"})
    EXPECT_FALSE(PhoenixMessage::decode(frame)) << frame;
}

TEST(RealtimeChange, ReadsChangeEvents) {
  // The change sits one level down, under "data"; "record" becomes newRecord and "old_record"
  // becomes oldRecord.
  const QJsonObject payload{{"data", QJsonObject{{"type", "UPDATE"},
                                                 {"schema", "public"},
                                                 {"table", "roles"},
                                                 {"record", QJsonObject{{"id", "r1"}, {"name", "New"}}},
                                                 {"old_record", QJsonObject{{"id", "r1"}}}}}};
  const std::optional<RealtimeChange> change = RealtimeChange::fromEventPayload(payload);
  ASSERT_TRUE(change);
  EXPECT_EQ(change->eventType, "UPDATE");
  EXPECT_EQ(change->table, "roles");
  EXPECT_EQ(change->newRecord.value("name").toString(), "New");
  EXPECT_EQ(change->oldRecord.value("id").toString(), "r1");

  // A type alone, without table or records, is not a change.
  EXPECT_FALSE(RealtimeChange::fromEventPayload(QJsonObject{{"data", QJsonObject{{"type", "INSERT"}}}}));
  EXPECT_FALSE(RealtimeChange::fromEventPayload(QJsonValue("text")));
}

TEST(RealtimeClient, SocketAddressCarriesKeyAndVersion) {
  const QUrl ws = RealtimeClient::socketUrl(QUrl("http://127.0.0.1:54321"), "k+y");
  EXPECT_EQ(ws.scheme(), "ws");
  EXPECT_EQ(ws.path(), "/realtime/v1/websocket");
  EXPECT_EQ(QUrlQuery(ws).queryItemValue("apikey", QUrl::FullyDecoded), "k+y");
  EXPECT_EQ(QUrlQuery(ws).queryItemValue("vsn"), "1.0.0");
  // The scheme follows the backend's: http gives ws, https gives wss.
  EXPECT_EQ(RealtimeClient::socketUrl(QUrl("https://x.example.co/"), "k").scheme(), "wss");
}

}  // namespace
