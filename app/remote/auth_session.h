#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

// The account a backend session belongs to.
struct BackendUser {
  QString id;
  std::optional<QString> email;

  // Reads the "user" object of an authentication answer; nothing without a text "id".
  static std::optional<BackendUser> fromJson(const QJsonObject& object);
  QJsonObject toJson() const;
};

// A signed-in session of the backend's authentication: the bearer token sent with every request,
// the one-use token that renews it, and when the bearer token stops being accepted.
// Holds secrets: never print it, and store it only sealed (SessionStore).
struct AuthSession {
  QString accessToken;
  QString refreshToken;
  QString tokenType;
  QDateTime expiresAt;  // UTC
  BackendUser user;

  // Reads a token answer (password or refresh grant, or a confirmed sign-up):
  // access_token, refresh_token, expires_at (seconds since the epoch) or expires_in, user.
  // Nothing when a token or the user is missing.
  static std::optional<AuthSession> fromTokenAnswer(const QJsonObject& answer, const QDateTime& now);

  // The stored form (plain JSON; SessionStore seals it) and back. Nothing for anything else.
  QByteArray toStoredForm() const;
  static std::optional<AuthSession> fromStoredForm(const QByteArray& stored);

  bool expiresWithin(qint64 seconds, const QDateTime& now) const { return now.secsTo(expiresAt) <= seconds; }
};

// What a sign-in or sign-up answered: the account, and the session when one was opened
// (a sign-up that still awaits a confirmation opens none).
struct AuthResponse {
  std::optional<BackendUser> user;
  std::optional<AuthSession> session;
};
