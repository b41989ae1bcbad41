/*
 * Runs the join cycle of one channel and hands row changes to the matching callbacks. An empty
 * joinRef_ means no join is under way, a set one with joined_ false means an answer is awaited,
 * and joined_ true means the channel is up. The client calls join() when the socket connects,
 * connectionLost() when it drops and handle() for messages on this topic. Failed joins must clear
 * joinRef_ before the retry, because join() does nothing while it is set.
 */
#include "remote/realtime_channel.h"

#include "remote/realtime_client.h"

#include <QJsonArray>
#include <array>

namespace {

constexpr int kJoinTimeoutMs = 10000;
constexpr std::array<int, 4> kRejoinPausesMs{1000, 2000, 5000, 10000};

}  // namespace

RealtimeChannel::RealtimeChannel(RealtimeClient& client, QString name, QObject* parent)
    : QObject(parent), client_(client), name_(std::move(name)) {
  joinTimeout_.setSingleShot(true);
  joinTimeout_.setInterval(kJoinTimeoutMs);
  rejoin_.setSingleShot(true);
  connect(&joinTimeout_, &QTimer::timeout, this, [this] {
    // With the ref gone, a late answer to this join no longer matches in handle(), and the retry
    // can send a new one.
    joinRef_.clear();
    report(RealtimeSubscribeStatus::TimedOut);
    retryJoinLater();
  });
  connect(&rejoin_, &QTimer::timeout, this, &RealtimeChannel::join);
}

RealtimeChannel& RealtimeChannel::onPostgresChanges(const QString& event, const QString& schema, const QString& table,
                                                    const QString& filter, QObject* context, ChangeCallback callback) {
  bindings_.append(Binding{event, schema, table, filter, QPointer<QObject>(context), std::move(callback)});
  return *this;
}

// If the socket is already up, join() sends at once. Otherwise it returns without effect and the
// client calls it again on the connected signal. wanted_ must be set first, as join() checks it.
void RealtimeChannel::subscribe(StatusCallback onStatus) {
  onStatus_ = std::move(onStatus);
  wanted_ = true;
  client_.channelWantsConnection();
  join();
}

// Built anew for each join, so a rejoin carries the subscriptions and the access token of that
// moment.
QJsonObject RealtimeChannel::joinPayload() const {
  QJsonArray changes;
  for (const Binding& binding : bindings_) {
    QJsonObject change{{QStringLiteral("event"), binding.event},
                       {QStringLiteral("schema"), binding.schema},
                       {QStringLiteral("table"), binding.table}};
    if (!binding.filter.isEmpty()) change.insert(QStringLiteral("filter"), binding.filter);
    changes.append(change);
  }
  return QJsonObject{
      {QStringLiteral("config"), QJsonObject{{QStringLiteral("postgres_changes"), changes}}},
      {QStringLiteral("access_token"), client_.accessToken()},
  };
}

void RealtimeChannel::join() {
  // Makes repeated calls harmless: subscribe(), the rejoin timer and the connected signal can each
  // arrive while a join is pending or done.
  if (!wanted_ || joined_ || !joinRef_.isEmpty()) return;
  // Without a connection the join waits for the socket's connected signal.
  if (!client_.socket().isConnected()) return;
  joinRef_ = client_.socket().nextRef();
  // One ref serves twice: as the message ref it pairs the reply with this join, and as the join
  // ref it marks later messages of the same membership.
  client_.socket().send(PhoenixMessage{topic(), QStringLiteral("phx_join"), joinPayload(), joinRef_, joinRef_});
  joinTimeout_.start();
}

void RealtimeChannel::leave() {
  // Remembered before the state is reset, since only a joined channel sends phx_leave. joinRef_ is
  // cleared after that message because the message carries it.
  const bool wasJoined = joined_;
  wanted_ = false;
  joined_ = false;
  joinTimeout_.stop();
  rejoin_.stop();
  if (wasJoined)
    client_.socket().send(
        PhoenixMessage{topic(), QStringLiteral("phx_leave"), QJsonObject(), client_.socket().nextRef(), joinRef_});
  joinRef_.clear();
  report(RealtimeSubscribeStatus::Closed);
}

// Resets to the unjoined state without reporting a status. The rejoin timer stops too, because the
// client joins its channels when the connection returns.
void RealtimeChannel::connectionLost() {
  joined_ = false;
  joinRef_.clear();
  joinTimeout_.stop();
  rejoin_.stop();
}

void RealtimeChannel::handle(const PhoenixMessage& message) {
  // Only the answer to the pending join counts. Replies to a token update carry another ref, match
  // no branch below and are ignored.
  if (message.isReply() && !joinRef_.isEmpty() && message.ref == joinRef_ && !joined_) {
    joinTimeout_.stop();
    if (message.replyStatus() == QLatin1String("ok")) {
      joined_ = true;
      failedJoins_ = 0;
      report(RealtimeSubscribeStatus::Subscribed);
    } else {
      joinRef_.clear();
      // The reason is used if the server gave one as text; otherwise the status itself, such as
      // "error", is reported.
      report(RealtimeSubscribeStatus::ChannelError,
             message.replyResponse().value(QLatin1String("reason")).toString(message.replyStatus()));
      retryJoinLater();
    }
    return;
  }
  // Before the join is answered, the reply or the time-out decides, so these events are ignored. A
  // join ref from an earlier membership is ignored too: after rejoining with ref 9, a close for
  // ref 5 changes nothing. An event without a join ref is taken to mean the current one.
  if (message.event == QLatin1String("phx_close") || message.event == QLatin1String("phx_error")) {
    // The server ended this channel while the connection stays: join again.
    if (!joined_ || (!message.joinRef.isEmpty() && message.joinRef != joinRef_)) return;
    joined_ = false;
    joinRef_.clear();
    retryJoinLater();
    return;
  }
  if (message.event == QLatin1String("postgres_changes")) {
    if (const std::optional<RealtimeChange> change = RealtimeChange::fromEventPayload(message.payload))
      dispatch(*change);
  }
}

void RealtimeChannel::dispatch(const RealtimeChange& change) {
  // A copy: a callback may add subscriptions or remove this channel.
  const QList<Binding> bindings = bindings_;
  // A callback may delete this channel; the pointer then turns null and the loop ends before the
  // next callback.
  QPointer<RealtimeChannel> self(this);
  for (const Binding& binding : bindings) {
    if (!self) return;
    if (!binding.context || binding.table != change.table || binding.schema != change.schema) continue;
    // The comparison is case-sensitive: "insert" would never match "INSERT".
    if (binding.event != QLatin1String("*") && binding.event != change.eventType) continue;
    binding.callback(change);
  }
}

void RealtimeChannel::retryJoinLater() {
  if (!wanted_ || rejoin_.isActive()) return;
  // Counts 0 to 3 give 1, 2, 5 and 10 seconds, and higher counts stay at 10. Only a successful
  // join resets the count, so losing the connection does not.
  const int pause = kRejoinPausesMs[std::min<size_t>(size_t(failedJoins_), kRejoinPausesMs.size() - 1)];
  ++failedJoins_;
  rejoin_.start(pause);
}

void RealtimeChannel::report(RealtimeSubscribeStatus status, const QString& error) {
  if (onStatus_) onStatus_(status, error);
}

void RealtimeChannel::updateAccessToken(const QString& token) {
  // An unjoined channel needs no message, because its next join reads the current token in
  // joinPayload().
  if (!joined_) return;
  client_.socket().send(PhoenixMessage{topic(), QStringLiteral("access_token"),
                                       QJsonObject{{QStringLiteral("access_token"), token}}, client_.socket().nextRef(),
                                       joinRef_});
}
