/*
 * Keeps one socket's channels, keyed by topic, and carries them from join to close. Client
 * messages enter at onMessage, which answers them or hands them to join, updateToken or leave;
 * changes come in through deliver, which writes one event per channel with a matching binding. A
 * channel leaves the map through dropChannel or releaseChannels, which also give its count back to
 * the tally shared between sessions. Code that ends several channels first copies their topics,
 * because endChannel erases from the map being walked.
 */
#include "realtime_session.h"

#include "pg_connection.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QUrlQuery>

namespace {

// A key missing from a JSON object reads as Undefined and an explicit null as Null; both mean that
// the client sent no reference.
bool present(const QJsonValue& v) { return !v.isNull() && !v.isUndefined(); }

}  // namespace

RealtimeSession::RealtimeSession(std::unique_ptr<QWebSocket> socket, QByteArray jwtSecret, PgConnection& db,
                                 ChannelTally& tally, QObject* parent)
    : QObject(parent), socket_(std::move(socket)), jwtSecret_(std::move(jwtSecret)), db_(db), tally_(tally) {
  // Fixed for the whole connection: any other "vsn", or none, selects the object form.
  arrays_ = QUrlQuery(socket_->requestUrl()).queryItemValue("vsn") == "2.0.0";
  source_ = socket_->peerAddress().toString();
  // One timer serves all channels: it is armed for the earliest expiry and armed again after each
  // run.
  expiry_.setSingleShot(true);
  connect(&expiry_, &QTimer::timeout, this, &RealtimeSession::expireChannels);
  connect(socket_.get(), &QWebSocket::textMessageReceived, this, &RealtimeSession::onMessage);
  // The counts go back before closed is emitted, so they do not depend on when the session object
  // is destroyed.
  connect(socket_.get(), &QWebSocket::disconnected, this, [this] {
    releaseChannels();
    emit closed(this);
  });
}

// After a disconnect the map is already empty, so this second release gives nothing back twice.
RealtimeSession::~RealtimeSession() { releaseChannels(); }

void RealtimeSession::releaseChannels() {
  for (const Channel& c : std::as_const(channels_)) tally_.remove(c.tallyKey);
  channels_.clear();
}

void RealtimeSession::dropChannel(const QString& topic) {
  const auto it = channels_.constFind(topic);
  if (it == channels_.cend()) return;
  tally_.remove(it->tallyKey);
  channels_.erase(it);
}

void RealtimeSession::send(const QString& topic, const QString& event, const QJsonObject& payload,
                           const QJsonValue& ref, const QJsonValue& joinRef) {
  QByteArray text;
  if (arrays_) {
    // The array form is positional, so a missing reference is written as null to keep five
    // elements.
    text = QJsonDocument(QJsonArray{present(joinRef) ? joinRef : QJsonValue(), present(ref) ? ref : QJsonValue(), topic,
                                    event, payload})
               .toJson(QJsonDocument::Compact);
  } else {
    QJsonObject message{{"topic", topic}, {"event", event}, {"payload", payload}, {"ref", ref}};
    if (present(joinRef)) message.insert("join_ref", joinRef);
    text = QJsonDocument(message).toJson(QJsonDocument::Compact);
  }
  socket_->sendTextMessage(QString::fromUtf8(text));
}

void RealtimeSession::reply(const QString& topic, const QJsonValue& ref, const QString& status,
                            const QJsonObject& response, const QJsonValue& joinRef) {
  send(topic, "phx_reply", QJsonObject{{"status", status}, {"response", response}}, ref, joinRef);
}

void RealtimeSession::onMessage(const QString& text) {
  const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
  QString topic, event;
  QJsonObject payload;
  QJsonValue ref, joinRef;
  // A topic or event that is not a string reads as empty and is dropped by the check below,
  // without a reply.
  if (arrays_ && doc.isArray() && doc.array().size() == 5) {
    const QJsonArray m = doc.array();
    joinRef = m[0];
    ref = m[1];
    topic = m[2].toString();
    event = m[3].toString();
    payload = m[4].toObject();
  } else if (!arrays_ && doc.isObject()) {
    const QJsonObject m = doc.object();
    topic = m.value("topic").toString();
    event = m.value("event").toString();
    payload = m.value("payload").toObject();
    ref = m.value("ref");
    joinRef = m.value("join_ref");
  } else {
    return;  // not a message of this serializer; nothing to answer to
  }
  if (topic.isEmpty() || event.isEmpty()) return;
  if (topic == "phoenix" && event == "heartbeat") return reply(topic, ref, "ok", {});
  // A join without a join_ref uses its own ref instead: ref "3" alone makes "3" the reference that
  // the channel's later messages carry.
  if (event == "phx_join") return join(topic, payload, ref, present(joinRef) ? joinRef : ref);
  if (event == "phx_leave") return leave(topic, ref);
  if (event == "access_token") return updateToken(topic, payload, ref);
  // Without a ref the client could not match an answer to its message, so none is sent.
  if (present(ref)) reply(topic, ref, "error", QJsonObject{{"reason", "unsupported event \"" + event + "\""}});
}

void RealtimeSession::join(const QString& topic, const QJsonObject& payload, const QJsonValue& ref,
                           const QJsonValue& joinRef) {
  // "realtime:" has 9 characters, so a topic of exactly that size has an empty channel name.
  if (!topic.startsWith("realtime:") || topic.size() == 9)
    return reply(topic, ref, "error", QJsonObject{{"reason", "topic must be realtime:<channel>"}}, joinRef);
  const RealtimeAccess access =
      resolveRealtimeAccess(payload.value("access_token").toString().toUtf8(), jwtSecret_, db_);
  if (!access.principal) return reply(topic, ref, "error", QJsonObject{{"reason", access.refusal}}, joinRef);

  Channel channel{joinRef, *access.principal, access.principal->credentialKey(source_), {}};
  QJsonArray described;
  // All bindings are parsed before any state of the topic changes, so one bad entry refuses the
  // join and leaves a channel already open there untouched. Ids are used up even then: if the
  // second of two entries fails on a new session, ids 1 and 2 are gone and the next join starts at
  // 3.
  for (const QJsonValue v : payload.value("config").toObject().value("postgres_changes").toArray()) {
    QString problem;
    const auto binding = RealtimeBinding::fromConfig(v.toObject(), nextBindingId_++, &problem);
    if (!binding) return reply(topic, ref, "error", QJsonObject{{"reason", problem}}, joinRef);
    channel.bindings.append(*binding);
    described.append(binding->describe());
  }
  // A join again on an open topic replaces its channel.
  dropChannel(topic);
  // Counted after the old channel is dropped, so a client holding 100 channels can still rejoin
  // one of them (99 remain). A refusal from here on leaves the topic closed.
  if (channels_.size() >= kChannelsPerSocket)
    return reply(topic, ref, "error", QJsonObject{{"reason", "Too many channels on this connection"}}, joinRef);
  // Must stay the last check: it takes a place in the tally, and a refusal after it would have to
  // give that place back.
  if (!tally_.tryAdd(channel.tallyKey))
    return reply(topic, ref, "error", QJsonObject{{"reason", "Too many channels for this credential"}}, joinRef);
  channels_.insert(topic, channel);
  scheduleExpiry();
  reply(topic, ref, "ok", QJsonObject{{"postgres_changes", described}}, joinRef);
}

// Swaps the credential of an open channel and keeps its bindings and join reference. A topic that
// is not open is ignored without an answer, while a refused token ends the channel.
void RealtimeSession::updateToken(const QString& topic, const QJsonObject& payload, const QJsonValue& ref) {
  auto it = channels_.find(topic);
  if (it == channels_.end()) return;
  const RealtimeAccess access =
      resolveRealtimeAccess(payload.value("access_token").toString().toUtf8(), jwtSecret_, db_);
  if (!access.principal) return endChannel(topic, access.refusal);
  // The old place is given back first, so a credential at its limit can renew its own token.
  // Clearing the key keeps dropChannel from giving back the same place again if the channel ends
  // below.
  tally_.remove(it->tallyKey);
  it->tallyKey.clear();  // counted against nothing now
  const QByteArray key = access.principal->credentialKey(source_);
  if (!tally_.tryAdd(key)) return endChannel(topic, "Too many channels for this credential");
  it->tallyKey = key;
  it->principal = *access.principal;
  scheduleExpiry();
  if (present(ref)) reply(topic, ref, "ok", {}, it->joinRef);
}

// A topic that is not open yields a default channel with a null join reference, and is still
// answered with "ok" and phx_close.
void RealtimeSession::leave(const QString& topic, const QJsonValue& ref) {
  const QJsonValue joinRef = channels_.value(topic).joinRef;
  dropChannel(topic);
  reply(topic, ref, "ok", {}, joinRef);
  send(topic, "phx_close", {}, joinRef, joinRef);
}

// The topic is used again after the channel is erased, so callers must pass a copy and not a
// reference to the key inside channels_. The system message goes before phx_close so that the
// client has the reason when the channel closes.
void RealtimeSession::endChannel(const QString& topic, const QString& reason) {
  const auto it = channels_.constFind(topic);
  if (it == channels_.cend()) return;
  const QJsonValue joinRef = it->joinRef;
  dropChannel(topic);
  send(topic, "system", QJsonObject{{"status", "error"}, {"message", reason}, {"extension", "system"}}, QJsonValue(),
       joinRef);
  send(topic, "phx_close", QJsonObject{{"reason", reason}}, joinRef, joinRef);
}

// expiresAt is in seconds since the epoch, and 0 or less means that the credential sets no end.
// With no expiring channel left the timer is stopped.
void RealtimeSession::scheduleExpiry() {
  qint64 earliest = 0;
  for (const Channel& c : std::as_const(channels_))
    if (c.principal.expiresAt > 0 && (earliest == 0 || c.principal.expiresAt < earliest))
      earliest = c.principal.expiresAt;
  if (earliest == 0) return expiry_.stop();
  const qint64 wait = earliest * 1000 - QDateTime::currentMSecsSinceEpoch();
  // An expiry already past gives 0 and fires at once. The cap of one day keeps the milliseconds
  // within int: 30 days would be 2,592,000,000, above its maximum of 2,147,483,647. A later expiry
  // is reached by waking daily and arming again.
  expiry_.start(int(std::clamp<qint64>(wait, 0, 24 * 3600 * 1000)));
}

// May run with nothing due, after the daily cap or when the channel the timer was set for has
// left; it then only arms the timer again. A channel ends in the second its expiry names:
// expiresAt 1000 is over when now is 1000.
void RealtimeSession::expireChannels() {
  const qint64 now = QDateTime::currentSecsSinceEpoch();
  QStringList expired;
  for (auto it = channels_.cbegin(); it != channels_.cend(); ++it)
    if (it->principal.expiresAt > 0 && it->principal.expiresAt <= now) expired.append(it.key());
  for (const QString& topic : expired) endChannel(topic, "Token has expired");
  scheduleExpiry();
}

QSet<QByteArray> RealtimeSession::staffTokens(const QString& ownerUid) const {
  QSet<QByteArray> tokens;
  // An empty owner selects every staff channel; the set merges channels that share a token.
  for (const Channel& c : channels_)
    if (!c.principal.staffToken.isEmpty() && (ownerUid.isEmpty() || c.principal.ownerUid == ownerUid))
      tokens.insert(c.principal.staffToken);
  return tokens;
}

void RealtimeSession::endRefusedStaff(const QHash<QByteArray, QString>& refused) {
  QList<QPair<QString, QString>> ended;
  for (auto it = channels_.cbegin(); it != channels_.cend(); ++it) {
    const auto reason = refused.constFind(it->principal.staffToken);
    // The test for an empty token keeps channels without a staff session from matching an empty
    // key in the map.
    if (!it->principal.staffToken.isEmpty() && reason != refused.cend()) ended.append({it.key(), *reason});
  }
  for (const auto& [topic, reason] : ended) endChannel(topic, reason);
}

void RealtimeSession::endSignInSession(const QString& sessionId) {
  QStringList ended;
  // Channels whose token names no sign-in session have an empty id, so an empty argument must
  // match nothing rather than end them all.
  for (auto it = channels_.cbegin(); it != channels_.cend(); ++it)
    if (!sessionId.isEmpty() && it->principal.sessionId == sessionId) ended.append(it.key());
  for (const QString& topic : ended) endChannel(topic, "Signed out: the session has ended");
}

QSet<QString> RealtimeSession::staffUsersAwaiting(const FeedChange& change, const QJsonObject& record,
                                                  const QJsonObject& oldRecord) const {
  QSet<QString> users;
  // Tables outside the read rule name no users, so they give the database nothing to ask.
  if (!RealtimePrincipal::readsByRule(change.schema, change.table)) return users;
  for (const Channel& channel : channels_) {
    if (!channel.principal.isStaff() || !channel.principal.mayRead(change.ownerUid)) continue;
    for (const RealtimeBinding& b : channel.bindings)
      if (b.matches(change, record, oldRecord)) {
        users.insert(channel.principal.userId);
        // One matching binding is enough, since the user is already in the set.
        break;
      }
  }
  return users;
}

void RealtimeSession::deliver(const FeedChange& change, const QJsonObject& record, const QJsonObject& oldRecord,
                              const QJsonArray& columns, const QSet<QString>& readingStaff) {
  // A credential past its end receives nothing, even before its timer has run.
  expireChannels();
  for (auto it = channels_.cbegin(); it != channels_.cend(); ++it) {
    const Channel& channel = it.value();
    if (!channel.principal.mayRead(change.ownerUid)) continue;
    if (!channel.principal.mayHear(change.schema, change.table, record, oldRecord, readingStaff)) continue;
    // A channel gets a single event however many bindings match: with bindings 4, 5 and 7, of
    // which 4 and 7 match, it carries ids [4, 7].
    QJsonArray ids;
    for (const RealtimeBinding& b : channel.bindings)
      if (b.matches(change, record, oldRecord)) ids.append(double(b.id));
    if (ids.isEmpty()) continue;
    // Bindings are matched against the record as passed in, but what is sent goes through the
    // principal's shown, so the payload is built anew for each channel.
    const QJsonObject data{{"schema", change.schema},
                           {"table", change.table},
                           {"commit_timestamp", change.commitTimestamp},
                           {"type", change.type},
                           {"record", channel.principal.shown(change.table, record)},
                           {"old_record", channel.principal.shown(change.table, oldRecord)},
                           {"columns", columns},
                           {"errors", QJsonValue()}};
    send(it.key(), "postgres_changes", QJsonObject{{"ids", ids}, {"data", data}}, QJsonValue(), channel.joinRef);
  }
}
