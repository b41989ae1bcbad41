/*
 * Builds the parts of the backend client over one shared transport and keeps them on one session.
 * Database calls and storage wait for a token from the auth client, while the realtime client
 * reads the current one without waiting and prefers a staff token. A sign-in, a refresh or a
 * changed staff token is pushed on to the realtime client.
 */
#include "remote/backend_client.h"

#include <QJsonDocument>

#include <stdexcept>

namespace {

const QString& requiredSessionFile(const QString& path) {
  if (path.isEmpty()) throw std::invalid_argument("BackendClient: the options name no session file");
  return path;
}

}  // namespace

BackendClient::BackendClient(const QUrl& url, const QString& anonKey, Options options)
    : transport_(url, anonKey, options.requestTimeout) {
  auth_ = std::make_unique<AuthClient>(transport_, SessionStore(requiredSessionFile(options.sessionFile)));
  // The lambda looks the token up each time it runs, so a staff token set later needs no new
  // client.
  realtime_ = std::make_unique<RealtimeClient>(
      url, anonKey, [this] { return realtimeStaffToken_.value_or(auth_->currentAccessToken()); },
      options.heartbeatInterval);
  storage_ = std::make_unique<StorageClient>(transport_, [this] { return auth_->accessToken(); });
  downloader_ = std::make_unique<Downloader>(transport_.network(), options.requestTimeout);
  // Joined channels carry the session's token; hand them each renewed one.
  QObject::connect(auth_.get(), &AuthClient::authStateChanged, auth_.get(), [this](AuthChangeEvent event) {
    if (event == AuthChangeEvent::TokenRefreshed || event == AuthChangeEvent::SignedIn) realtime_->updateAccessToken();
  });
}

// The token callback of realtime_ reads realtimeStaffToken_, which as the last member would
// otherwise be destroyed first.
BackendClient::~BackendClient() {
  // Channels and the session go before the network they use.
  realtime_.reset();
  auth_.reset();
}

void BackendClient::setRealtimeStaffToken(std::optional<QString> token) {
  if (token == realtimeStaffToken_) return;
  realtimeStaffToken_ = std::move(token);
  // Must follow the assignment, since the realtime client gets its token through the callback that
  // reads this member.
  realtime_->updateAccessToken();
}

Task<QJsonValue> BackendClient::rpc(QString name, QJsonObject params) {
  const QUrl url = transport_.url(QStringLiteral("/rest/v1/rpc/") + BackendTransport::encodeSegment(name));
  QNetworkRequest request = transport_.request(url, co_await auth_->accessToken());
  const QByteArray answer =
      co_await transport_.send("POST", request, QJsonDocument(params).toJson(QJsonDocument::Compact));
  co_return parseJsonAnswer(answer, name);
}
