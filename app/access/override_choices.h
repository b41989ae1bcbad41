#pragma once

// A user's per-permission choices on top of the role: follow the role, grant or deny, for each of
// the 50 permission keys, and the override rows a save stores for them.

#include "base/date_time.h"
#include "records/user_permission_override.h"

#include <QHash>
#include <QList>
#include <QString>

enum class OverrideChoice { inherit, grant, deny };

// The choices by key; a key that is absent follows the role.
using OverrideChoices = QHash<QString, OverrideChoice>;

// One titled group of keys as the overrides page shows them: distinct, in code-unit order.
struct OverrideGroup {
  QString title;
  QList<QString> keys;
};

namespace OverrideRules {

// The reason every override stored from the overrides page carries.
inline const QString kReason = QStringLiteral("Managed from user overrides screen");

// The seven groups: the six modules (their access key and entry keys), then the settings keys.
// A key may appear in two groups.
const QList<OverrideGroup>& groups();

// The choices the stored live rows make: grant for an allowed row, deny otherwise; a later row of
// the same key wins.
OverrideChoices choicesOf(const QList<UserPermissionOverride>& stored);

// The live rows a save stores, one per granted or denied key in catalogue order. A key that was
// stored keeps its row's override id, definition id and creation time; every row is version 1
// with the fixed reason, updated `now`.
QList<UserPermissionOverride> replacementRows(const OverrideChoices& choices,
                                              const QList<UserPermissionOverride>& stored, const QString& userId,
                                              const QString& ownerUid, const DateTime& now);

}  // namespace OverrideRules
