/*
 * Two fixed tables of wording, each built inside its function on the first call and then kept for
 * the life of the program, so the returned references stay valid. An entry names its page by an
 * AccessRoutes constant, the same string AccessRoutes::open looks a page up by, so the wording and
 * the navigation can't drift apart.
 */
#pragma once

// The words of the access control page: its four entries and its four explanations.

#include "ui/users/access_routes.h"

#include <QList>
#include <QString>

namespace AccessControlTexts {

// `allowed` and `locked` are alternative lines under the same title: the first says what the page
// does, the second which permission is lacking.
struct Entry {
  QString route;
  QString icon;
  QString title;
  QString allowed;
  QString locked;
};

struct Explanation {
  QString icon;
  QString title;
  QString text;
};

// The fields are filled by position: route, icon, title, allowed, locked. Swapping two of them
// still compiles, as all are strings.
inline const QList<Entry>& entries() {
  static const QList<Entry> all{
      {AccessRoutes::kUsers, QStringLiteral("people"), QStringLiteral("Manage Users"),
       QStringLiteral("Assign roles and manage users"), QStringLiteral("You need permission to manage users")},
      {AccessRoutes::kCredentialGenerator, QStringLiteral("qr_code"), QStringLiteral("Generate Employee Access"),
       QStringLiteral("Create QR codes or one-time codes for login"), QStringLiteral("You need permission to invite users")},
      {AccessRoutes::kCredentials, QStringLiteral("vpn_key"), QStringLiteral("Active Credentials"),
       QStringLiteral("Review and revoke QR and one-time code access"),
       QStringLiteral("You need permission to manage credentials")},
      {AccessRoutes::kDevices, QStringLiteral("devices"), QStringLiteral("Devices"),
       QStringLiteral("See active devices and force-release a slot if needed"),
       QStringLiteral("You need permission to manage devices")}};
  return all;
}

// Filled by position as well: icon, title, text.
inline const QList<Explanation>& explanations() {
  static const QList<Explanation> all{
      {QStringLiteral("shield"), QStringLiteral("Roles"),
       QStringLiteral("Define what users can do. Each role has a set of permissions.")},
      {QStringLiteral("people"), QStringLiteral("Users"),
       QStringLiteral("Assign roles to users. Users get all permissions from their role.")},
      {QStringLiteral("security"), QStringLiteral("Permission Overrides"),
       QStringLiteral("Grant or deny specific permissions to individual users beyond their role.")},
      {QStringLiteral("sync"), QStringLiteral("Auto-Sync"),
       QStringLiteral("Permission changes sync automatically. Users may need to restart the app.")}};
  return all;
}

}  // namespace AccessControlTexts
