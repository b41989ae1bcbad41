#pragma once

#include <QString>
#include <utility>

// What a staff session sends with each call of the backend's staff functions: its session token
// and the staff user it acts as. The token is never logged or stored by the sync.
//
// Not an aggregate on purpose: coroutines take it by value, and GCC 12 destroys an aggregate
// argument of a coroutine call twice when the call unwinds.
struct StaffCredentials {
  StaffCredentials(QString sessionToken, QString staffUserId)
      : token(std::move(sessionToken)), userId(std::move(staffUserId)) {}

  QString token;
  QString userId;
};
