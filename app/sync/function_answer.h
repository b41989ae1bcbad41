#pragma once

#include "base/errors.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// Reading the answer of a database function: only an object whose "ok" is the boolean true is a
// success; anything else is a refusal, whose reason is its "reason" text when it carries one.

bool isSuccess(const QJsonValue& answer);
// The answer's "reason" text, else "unknown".
QString reasonOf(const QJsonObject& answer);

// Whether a refusal's reason is about the caller's session (an unknown, revoked or expired token,
// a deactivated user, no account, too many attempts) rather than about the data sent: the data
// may go through once the session is in order, so it must stay pending.
bool isSessionRefusal(const QString& reason);

// Whether a refusal's reason says the caller's staff session has ended for good (an unknown,
// revoked or expired token, a deactivated user): the session must be signed out.
bool endsStaffSession(const QString& reason);

// A staff function refused the session itself and for good. Same text as any other refusal.
class StaffSessionEndedError : public StateError {
public:
  StaffSessionEndedError(const QString& message, QString reason) : StateError(message), reason_(std::move(reason)) {}
  const QString& reason() const { return reason_; }

private:
  QString reason_;
};

// Throws `message`: a StaffSessionEndedError when `reason` ends a staff session, else a StateError.
[[noreturn]] void throwRefusal(const QString& message, const QString& reason);
