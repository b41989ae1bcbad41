/*
 * Holds the pages' wording as inline constants, so all files including it share one object per
 * text. Some entries are whole messages or labels, while others are fragments that the caller
 * completes by joining a value on. The spaces at the ends of fragments are therefore part of the
 * text and must survive an edit.
 */
#pragma once

// Every word the access administration pages show.

#include <QString>

namespace UsersTexts {

// ---- Access control ----
inline const QString kAccessControl = QStringLiteral("Access Control");
inline const QString kAccessControlLine = QStringLiteral("Manage who can access what in your business");
// Same words as kUserManagement below but a separate constant, so rewording one leaves the other
// as it was.
inline const QString kUserManagementSection = QStringLiteral("User Management");
inline const QString kAboutSection = QStringLiteral("About Access Control");

// ---- User management ----
inline const QString kUserManagement = QStringLiteral("User Management");
inline const QString kRefresh = QStringLiteral("Refresh");
inline const QString kInviteUser = QStringLiteral("INVITE USER");
inline const QString kNoUsers = QStringLiteral("No users found");
inline const QString kNoUsersHint = QStringLiteral("Users will appear here when they sign in");
inline const QString kInactive = QStringLiteral("INACTIVE");
inline const QString kRolePrefix = QStringLiteral("Role: ");
inline const QString kVersionPrefix = QStringLiteral("Version: ");
inline const QString kAssignRole = QStringLiteral("Assign Role");
inline const QString kChangeRole = QStringLiteral("Change Role");
inline const QString kUserActions = QStringLiteral("User actions");
inline const QString kPermissionOverrides = QStringLiteral("Permission Overrides");
inline const QString kDeactivate = QStringLiteral("Deactivate");
inline const QString kActivate = QStringLiteral("Activate");
inline const QString kCancel = QStringLiteral("CANCEL");
inline const QString kSelectRole = QStringLiteral("Select Role");
inline const QString kSystemRole = QStringLiteral("System role");
inline const QString kChoose = QStringLiteral("Choose this role");
inline const QString kRoleUpdated = QStringLiteral("Role updated successfully");
// For a change that the local store holds but the backend did not take. It is no failure prefix,
// and nothing is joined to it.
inline const QString kRoleLocalOnly = QStringLiteral("Role updated locally, but cloud RPC failed. Sync will retry.");
inline const QString kStatusLocalOnly = QStringLiteral("Status updated locally, but cloud RPC failed. Sync will retry.");
inline const QString kFailedToLoad = QStringLiteral("Failed to load users: ");
inline const QString kFailedToUpdateUser = QStringLiteral("Failed to update user: ");
inline const QString kFailedToUpdateRole = QStringLiteral("Failed to update role: ");

// ---- Overrides ----
inline const QString kOverridesSuffix = QStringLiteral(" Overrides");
inline const QString kSave = QStringLiteral("SAVE");
// Label for following the role, which the code calls inherit. It stands beside Grant and Deny.
inline const QString kFollowRole = QStringLiteral("Role");
inline const QString kGrant = QStringLiteral("Grant");
inline const QString kDeny = QStringLiteral("Deny");
inline const QString kOverridesSaved = QStringLiteral("Permission overrides saved.");
// UsersMessages::showOutcome puts this on red although the overrides are stored locally.
inline const QString kOverridesLocalOnly =
    QStringLiteral("Overrides saved locally, but cloud update failed. Sync will retry.");
inline const QString kFailedToSaveOverrides = QStringLiteral("Failed to save overrides: ");
// The error text follows directly: an error reading "timeout" gives "Failed to load overrides:
// timeout".
inline const QString kFailedToLoadOverrides = QStringLiteral("Failed to load overrides: ");

}  // namespace UsersTexts
