#pragma once

#include "access/permission_set.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

// One published value of the permission session. Immutable and shared: the service publishes a
// new object for every change and listeners tell states apart by identity (two states are the
// same only when they are the same object), so a rebuild that yields equal keys still notifies.
struct PermissionState {
  bool isAuthenticated = false;
  // The session's set is being built; `permissions` still holds the previous keys meanwhile.
  bool isLoading = false;
  std::optional<QString> userId;
  PermissionSet permissions;
  // The module access keys resolved from `permissions`.
  PermissionSet moduleAccesses;
  // The combined permission version (permission_version.h).
  std::int64_t version = 0;
  // A guest offline session.
  bool isOffline = false;
  // Kept for the published form; always false.
  bool isStale = false;
  // Why the session's set could not be built.
  std::optional<QString> error;

  // No session: one shared constant, so publishing it while it is current notifies nobody.
  static std::shared_ptr<const PermissionState> unauthenticated();
  static std::shared_ptr<const PermissionState> loading(PermissionSet permissions, PermissionSet moduleAccesses,
                                                        std::optional<QString> userId);
  static std::shared_ptr<const PermissionState> authenticated(PermissionSet permissions, PermissionSet moduleAccesses,
                                                              std::optional<QString> userId, std::int64_t version,
                                                              std::optional<QString> error = std::nullopt,
                                                              bool isOffline = false);

  bool can(const QString& key) const { return permissions.contains(key); }
  // At least one of the keys (false for none).
  bool canAny(const QList<QString>& keys) const;
  // All of "purchase.access", "sales.access" and "expense.access".
  bool canAll() const;
  // The state for a log: every field, the two sets by their sizes, absent values as "null".
  QString toString() const;
};

using PermissionStatePtr = std::shared_ptr<const PermissionState>;
