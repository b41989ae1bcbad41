/*
 * Turns a user and what the caller has worked out about them into the RecordCard the list draws.
 * It keeps no state: the role name, the lock reason and the busy flag come in through
 * UserCardLook, and the icons are made once by the caller and shared by the cards. Actions that
 * can't be used now stay in the menu disabled, so the menu has the same three entries for every
 * user.
 */
#include "ui/users/user_cards.h"

#include "access/user_access_rules.h"
#include "ui/kit/icons.h"
#include "ui/kit/theme_colors.h"
#include "ui/users/users_texts.h"

namespace {

constexpr int kUserIconSize = 22;

}  // namespace

// The two avatar icons are light because cardOf puts them on a green or grey background; the
// others carry their own colour.
UserCardIcons UserCardIcons::make() {
  const QColor white = QColor::fromRgb(theme_colors::kSurface);
  return {.active = Icons::icon(QStringLiteral("person"), white, kUserIconSize),
          .inactive = Icons::icon(QStringLiteral("person_off"), white, kUserIconSize),
          .role = Icons::icon(QStringLiteral("badge"), QColor::fromRgb(theme_colors::kBlue700), kUserIconSize),
          .overrides = Icons::icon(QStringLiteral("security"), QColor::fromRgb(theme_colors::kBlue700), kUserIconSize),
          .deactivate = Icons::icon(QStringLiteral("block"), QColor::fromRgb(theme_colors::kRed800), kUserIconSize),
          .activate = Icons::icon(QStringLiteral("check_circle"), QColor::fromRgb(theme_colors::kGreen800), kUserIconSize),
          .menu = Icons::icon(QStringLiteral("more_vert"), QColor::fromRgb(theme_colors::kBodyText), kUserIconSize)};
}

namespace UserCards {

// Only reads its arguments, so after a change in the user, the rights or the busy state the card
// has to be built again.
RecordCard cardOf(const AppUser& user, const UserCardLook& look, const UserCardIcons& icons) {
  const QString name = UserAccessRules::displayName(user);
  // Designated initialisers must follow the order in which RecordCard declares its fields, so new
  // ones can't simply be added at the end.
  RecordCard card{.id = user.userId,
                  .icon = user.isActive ? icons.active : icons.inactive,
                  .iconBackground = QColor::fromRgb(user.isActive ? theme_colors::kGreen800 : theme_colors::kGrey700),
                  .title = name,
                  .lines = {{.text = user.email},
                            {.text = UsersTexts::kRolePrefix + look.roleName.toUpper()},
                            {.text = UsersTexts::kVersionPrefix + QString::number(user.permissionVersion)}},
                  .searchKeys = {name.toLower(), user.email.toLower()}};
  if (!user.isActive)
    card.badges.append({.text = UsersTexts::kInactive,
                        .foreground = QColor::fromRgb(theme_colors::kGrey700),
                        .background = QColor::fromRgb(theme_colors::kSurfaceContainerHighest),
                        .border = QColor::fromRgb(theme_colors::kGrey)});
  // The one text is both the flag and the explanation: when it is not empty, the role and status
  // entries are disabled and their tips become, for example, "Change Role: " followed by the
  // reason.
  const bool locked = !look.accessLock.isEmpty();
  // Decided by the user's role id, not by look.roleName, so the tip does not depend on how a
  // missing role is named.
  const QString roleTip = user.roleId.isEmpty() ? UsersTexts::kAssignRole : UsersTexts::kChangeRole;
  // The card's one button opens its menu: role, overrides, a divider, status.
  card.actions.append({.name = kCardMenuAction, .icon = icons.menu, .tip = UsersTexts::kUserActions});
  // Being busy disables the entry but leaves the tip as it is; only a lock adds a reason.
  card.menu.append({.name = UserActions::kRole,
                       .icon = icons.role,
                       .tip = locked ? roleTip + QStringLiteral(": ") + look.accessLock : roleTip,
                       .enabled = !locked && !look.busy,
                       .key = Qt::Key_F2});
  // The lock is left out here on purpose of the flow behind it: overridesFlow asks only for the
  // general right to manage users, not for access to this account.
  card.menu.append({.name = UserActions::kOverrides,
                       .icon = icons.overrides,
                       .tip = UsersTexts::kPermissionOverrides,
                       .enabled = !look.busy,
                       .key = Qt::Key_F3});
  // Names what pressing will do, so it is the opposite of the present state: an active user gets
  // the deactivating text and icon.
  const QString statusTip = user.isActive ? UsersTexts::kDeactivate : UsersTexts::kActivate;
  card.menu.append({.name = UserActions::kStatus,
                       .icon = user.isActive ? icons.deactivate : icons.activate,
                       .tip = locked ? statusTip + QStringLiteral(": ") + look.accessLock : statusTip,
                       .enabled = !locked && !look.busy,
                       .key = Qt::Key_F4,
                       .dividerBefore = true});
  return card;
}

}  // namespace UserCards
