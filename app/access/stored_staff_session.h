#pragma once

#include <QString>
#include <optional>

class ProtectedSecrets;
class SettingsStore;

// A bound staff session as it is kept between runs.
struct StaffSessionRecord {
  QString userId;
  QString email;
  QString ownerUid;
  QString tokenUserId;
  // The session token; kept only in protected storage, never in the setting.
  QString token;
};

// The staff session of this device between runs: the app setting "qr_session_v1" holds
// {"user_id", "email", "owner_uid", "token_user_id"} and the session token is kept apart, sealed,
// in the protected entry of the same name. Both are written and removed together. A record of
// the older form, with the token inside the setting under "token", is still read and is moved to
// the protected entry on its first read.
class StoredStaffSession {
public:
  static inline const QString kName = QStringLiteral("qr_session_v1");

  // Both must outlive this object.
  StoredStaffSession(SettingsStore& settings, ProtectedSecrets& secrets) : settings_(settings), secrets_(secrets) {}

  // Keeps the session; an empty token (or one that cannot be sealed) keeps nothing, and removes
  // what was kept.
  void save(const StaffSessionRecord& record) const;
  void remove() const;

  // The kept session, completed (e-mail and token user id defaulted), or none:
  //   nothing kept: none, nothing removed;
  //   not a JSON object, or without user id, owner uid or token: removed, none;
  //   a member that is not text: kept as it is, none.
  std::optional<StaffSessionRecord> load() const;

private:
  SettingsStore& settings_;
  ProtectedSecrets& secrets_;
};
