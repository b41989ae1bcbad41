/*
 * Holds one authentication session in memory and in the store, with a timer that renews it.
 * Sessions from sign-up, sign-in and renewal go through adoptSession(), which saves, schedules the
 * next renewal and tells listeners; sign-out and a refused renewal go through dropSession() and
 * then publish SignedOut. Requests get their bearer token from accessToken(), which may wait for a
 * renewal. The session can change while a coroutine waits for an answer, so code after a co_await
 * must look at session_ again.
 */
#include "remote/auth_client.h"

#include "async/spawn.h"
#include "remote/backend_exception.h"
#include "remote/backend_transport.h"
#include "async/signal_awaiter.h"

#include <QJsonDocument>
#include <QPointer>
#include <algorithm>

namespace {

// The access token is renewed this long before it expires.
constexpr qint64 kRenewMarginSeconds = 60;
// After a renewal that could not reach the backend, the next attempt waits this long.
constexpr int kRenewRetryMilliseconds = 30000;

QByteArray jsonBody(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

// Covers 400 to 499. A 5xx status or a failure without an answer does not count, so an outage
// leaves the session in place.
bool refusedByBackend(const BackendException& error) { return error.status() >= 400 && error.status() < 500; }

}  // namespace

AuthClient::AuthClient(BackendTransport& transport, SessionStore store, QObject* parent)
    : QObject(parent), transport_(transport), store_(std::move(store)), session_(store_.load()) {
  refreshTimer_.setSingleShot(true);
  connect(&refreshTimer_, &QTimer::timeout, this, [this] { spawn(renewInBackground()); });
  // The initializer list has already loaded the stored session; an expired one gets a delay of 0
  // and is renewed once the event loop runs.
  scheduleRefresh();
}

Task<void> AuthClient::renewInBackground() {
  try {
    co_await refreshSession();
  } catch (const BackendException& error) {
    if (session_ && error.isNetworkFailure()) refreshTimer_.start(kRenewRetryMilliseconds);
  }
}

std::optional<BackendUser> AuthClient::currentUser() const {
  if (!session_) return std::nullopt;
  return session_->user;
}

// Sends one request to the authentication endpoints; errors the backend answers become
// AuthApiException.
static Task<QByteArray> authPost(BackendTransport* transport, QString path, QByteArray query, QByteArray body,
                                 QString bearer, QObject* context) {
  try {
    co_return co_await transport->send("POST", transport->request(transport->url(path, query), bearer), std::move(body),
                                       context);
  } catch (const BackendException& error) {
    // Status 0 means no answer arrived; that error passes on unchanged, so callers can tell an
    // outage from a refusal.
    if (error.status() != 0) throw AuthApiException(error);
    throw;
  }
}

Task<AuthResponse> AuthClient::signUp(QString email, QString password) {
  const QByteArray body = jsonBody({{QStringLiteral("email"), email}, {QStringLiteral("password"), password}});
  const QString path = QStringLiteral("/auth/v1/signup");
  const QByteArray answer = co_await authPost(&transport_, path, {}, body, transport_.anonKey(), this);
  const QJsonObject object = parseJsonAnswer(answer, QStringLiteral("sign-up")).toObject();
  AuthResponse response;
  response.session = AuthSession::fromTokenAnswer(object, QDateTime::currentDateTimeUtc());
  // Without a session the answer is the new account itself.
  response.user = response.session ? std::optional(response.session->user) : BackendUser::fromJson(object);
  if (response.session) adoptSession(*response.session, AuthChangeEvent::SignedIn);
  co_return response;
}

// Not a coroutine itself: passwordGrant() takes its texts by value, so they live in its frame and
// the caller's references may end while the request runs.
Task<AuthResponse> AuthClient::signInWithPassword(const QString& email, const QString& password) {
  return passwordGrant(email, password);
}

Task<AuthResponse> AuthClient::passwordGrant(QString email, QString password) {
  const QByteArray body = jsonBody({{QStringLiteral("email"), email}, {QStringLiteral("password"), password}});
  const QString path = QStringLiteral("/auth/v1/token");
  const QByteArray query("grant_type=password");
  const QByteArray answer = co_await authPost(&transport_, path, query, body, transport_.anonKey(), this);
  const QJsonObject object = parseJsonAnswer(answer, QStringLiteral("sign-in")).toObject();
  AuthResponse response;
  response.session = AuthSession::fromTokenAnswer(object, QDateTime::currentDateTimeUtc());
  response.user = BackendUser::fromJson(object.value(QLatin1String("user")).toObject());
  if (response.session) adoptSession(*response.session, AuthChangeEvent::SignedIn);
  co_return response;
}

Task<AuthSession> AuthClient::refreshSession() {
  // A renewal is already running: wait for its signal and share its outcome instead of sending the
  // one-use token a second time.
  if (refreshing_) {
    co_await awaitSignal(this, &AuthClient::refreshFinished, this);
    if (lastRefreshError_) std::rethrow_exception(lastRefreshError_);
    if (!session_) throw BackendException(401, QStringLiteral("no-session"), QStringLiteral("Signed out"));
    co_return *session_;
  }
  co_return co_await refreshNow();
}

Task<AuthSession> AuthClient::refreshNow() {
  if (!session_) throw BackendException(401, QStringLiteral("no-session"), QStringLiteral("No session to renew"));
  refreshing_ = true;
  lastRefreshError_ = nullptr;
  // Remembered so that, after the wait, a session from another sign-in can be told from the one
  // being renewed.
  const QString usedToken = session_->refreshToken;
  try {
    const QString path = QStringLiteral("/auth/v1/token");
    const QByteArray query("grant_type=refresh_token");
    const QByteArray body = jsonBody({{QStringLiteral("refresh_token"), usedToken}});
    const QByteArray answer = co_await authPost(&transport_, path, query, body, transport_.anonKey(), this);
    const std::optional<AuthSession> renewed = AuthSession::fromTokenAnswer(
        parseJsonAnswer(answer, QStringLiteral("token renewal")).toObject(), QDateTime::currentDateTimeUtc());
    if (!renewed) throw BackendException::invalidResponse(QStringLiteral("token renewal: the answer holds no session"));
    // A sign-out or another sign-in while the request ran wins over this answer.
    if (session_ && session_->refreshToken == usedToken) adoptSession(*renewed, AuthChangeEvent::TokenRefreshed);
  } catch (const BackendException& error) {
    lastRefreshError_ = std::current_exception();
    // A refusal concerns the token that was sent, so it ends the session only while that token is
    // still the current one.
    if (refusedByBackend(error) && session_ && session_->refreshToken == usedToken) {
      dropSession();
      publish(AuthChangeEvent::SignedOut);
    }
  } catch (...) {
    lastRefreshError_ = std::current_exception();
  }
  // The flag and the error are settled before the signal, because waiters read the error when they
  // resume and a new renewal may start from then on.
  refreshing_ = false;
  emit refreshFinished();
  if (lastRefreshError_) std::rethrow_exception(lastRefreshError_);
  // Reached without an error when a sign-out came during the request: the renewed tokens were not
  // adopted, so there is nothing to return. After another sign-in, that newer session is returned
  // instead.
  if (!session_) throw BackendException(401, QStringLiteral("no-session"), QStringLiteral("Signed out"));
  co_return *session_;
}

Task<void> AuthClient::signOut() {
  // Copied before dropSession() clears it, since the logout request needs its access token.
  const std::optional<AuthSession> held = session_;
  dropSession();
  publish(AuthChangeEvent::SignedOut);
  if (!held) co_return;
  try {
    // This device's session alone: the account's sessions on its other devices stay.
    const QString path = QStringLiteral("/auth/v1/logout");
    co_await authPost(&transport_, path, QByteArray("scope=local"), {}, held->accessToken, this);
  } catch (const AuthApiException& error) {
    // The backend no longer knows the session: it has ended already.
    if (error.status() != 401 && error.status() != 403 && error.status() != 404) throw;
  }
}

Task<QString> AuthClient::accessToken() {
  if (!session_) co_return transport_.anonKey();
  // With the margin of 60 seconds, a token with 61 seconds left is used as it is and one with 60
  // is renewed first.
  if (session_->expiresWithin(kRenewMarginSeconds, QDateTime::currentDateTimeUtc())) {
    // A failed renewal fails the request: sending it without the session would run it as an
    // anonymous caller and answer as if the owner had no rows.
    const AuthSession renewed = co_await refreshSession();
    co_return renewed.accessToken;
  }
  co_return session_->accessToken;
}

QString AuthClient::currentAccessToken() const { return session_ ? session_->accessToken : transport_.anonKey(); }

void AuthClient::onAuthStateChange(QObject* context, Listener listener) {
  connect(this, &AuthClient::authStateChanged, context,
          [this, listener](AuthChangeEvent event) { listener(event, session_); });
  // The first call is queued, so the client may be gone when it runs; the guarded pointer then
  // makes it do nothing. It passes the event and session of that moment, not those at
  // registration.
  QPointer<AuthClient> self(this);
  QMetaObject::invokeMethod(
      context,
      [self, listener] {
        if (self) listener(self->lastEvent_, self->session_);
      },
      Qt::QueuedConnection);
}

void AuthClient::adoptSession(const AuthSession& session, AuthChangeEvent event) {
  // Listeners are told last, so that they find the new session already in place.
  session_ = session;
  store_.save(session);
  scheduleRefresh();
  publish(event);
}

void AuthClient::dropSession() {
  session_.reset();
  store_.clear();
  refreshTimer_.stop();
}

void AuthClient::scheduleRefresh() {
  if (!session_) return;
  const qint64 secondsLeft = QDateTime::currentDateTimeUtc().secsTo(session_->expiresAt) - kRenewMarginSeconds;
  // Example: 3600 seconds left give 3540 after the margin, so the timer is set to 3,540,000 ms. An
  // expired token gives 0. The cap of 24 hours, 86,400,000 ms, keeps the value within int; a
  // longer-lived token is simply renewed earlier.
  refreshTimer_.start(int(std::clamp<qint64>(secondsLeft, 0, 24 * 3600) * 1000));
}

void AuthClient::publish(AuthChangeEvent event) {
  lastEvent_ = event;
  emit authStateChanged(event);
}
