/*
 * Builds immutable permission snapshots handed out as shared pointers to const, answers key
 * queries on them and renders them for logs. The two session factories fill a local mutable state
 * and then move it into const storage, so no field changes once a snapshot is out. Fields a
 * factory does not set keep the struct's defaults.
 */
#include "access/permission_state.h"

#include "access/permission_keys.h"

std::shared_ptr<const PermissionState> PermissionState::unauthenticated() {
  // Built once, on first use, and returned by each later call. Callers that compare states by
  // pointer depend on this: a new object per call would look like a change.
  static const PermissionStatePtr none = std::make_shared<const PermissionState>();
  return none;
}

std::shared_ptr<const PermissionState> PermissionState::loading(PermissionSet permissions, PermissionSet moduleAccesses,
                                                                std::optional<QString> userId) {
  // The version, the offline flag and the error keep their defaults, so a loading state reports
  // version 0 even when its keys come from an earlier set.
  PermissionState state;
  state.isAuthenticated = true;
  state.isLoading = true;
  state.userId = std::move(userId);
  state.permissions = std::move(permissions);
  state.moduleAccesses = std::move(moduleAccesses);
  return std::make_shared<const PermissionState>(std::move(state));
}

std::shared_ptr<const PermissionState> PermissionState::authenticated(PermissionSet permissions,
                                                                      PermissionSet moduleAccesses,
                                                                      std::optional<QString> userId,
                                                                      std::int64_t version,
                                                                      std::optional<QString> error, bool isOffline) {
  PermissionState state;
  // A state with an error still counts as authenticated and still answers from the keys given.
  state.isAuthenticated = true;
  state.userId = std::move(userId);
  state.permissions = std::move(permissions);
  state.moduleAccesses = std::move(moduleAccesses);
  state.version = version;
  state.isOffline = isOffline;
  state.error = std::move(error);
  return std::make_shared<const PermissionState>(std::move(state));
}

bool PermissionState::canAny(const QList<QString>& keys) const {
  for (const QString& key : keys)
    if (permissions.contains(key)) return true;
  return false;
}

bool PermissionState::canAll() const {
  using namespace PermissionKeys;
  return permissions.contains(kPurchaseAccess) && permissions.contains(kSalesAccess) &&
         permissions.contains(kExpenseAccess);
}

QString PermissionState::toString() const {
  const auto flag = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
  // An absent value and the literal text "null" print alike, so the result is for reading, not for
  // parsing.
  const auto text = [](const std::optional<QString>& value) { return value.value_or(QStringLiteral("null")); };
  return QStringLiteral("PermissionState(isAuthenticated: ") + flag(isAuthenticated) +
         QStringLiteral(", isLoading: ") + flag(isLoading) + QStringLiteral(", userId: ") + text(userId) +
         QStringLiteral(", permissions: ") + QString::number(permissions.size()) + QStringLiteral(", version: ") +
         QString::number(version) + QStringLiteral(", moduleAccesses: ") + QString::number(moduleAccesses.size()) +
         QStringLiteral(", isOffline: ") + flag(isOffline) + QStringLiteral(", isStale: ") + flag(isStale) +
         QStringLiteral(", error: ") + text(error) + QLatin1Char(')');
}
