/*
 * A plain bundle of references, so copying it copies no service and every holder works on the same
 * objects. The classes are only declared here; code that calls one must include that class's own
 * header.
 */
#pragma once

// The services the application shell works with, handed down from the composition root. Every
// member must outlive the shell's widgets and tasks.

class AppLockController;
class AppLockStore;
class AppState;
class AuthService;
class CloudSettings;
class CredentialClaim;
class DeviceSlotService;
class EnvService;
class JameelFontService;
class LocalStorageService;
class PermissionRealtimeService;
class PermissionService;
class ResetAllData;
class SignInService;
class StampSaver;
class SyncService;
class UpdateCheck;
class UserAdministration;
class StaffCredentialsService;
class StaffRoleService;
class AccessFunctions;
class UserDevices;

// Being references, all members must be bound when the struct is built, and it cannot be assigned
// to afterwards. ShellRoot and its ShellContext each keep a copy.
struct ShellServices {
  AppState& state;
  LocalStorageService& store;
  EnvService& env;
  AuthService& auth;
  SignInService& signIn;
  PermissionService& permissions;
  PermissionRealtimeService& permissionRealtime;
  SyncService& sync;
  CloudSettings& cloudSettings;
  AppLockStore& appLockStore;
  AppLockController& appLock;
  CredentialClaim& credentialClaim;
  UpdateCheck& updates;
  JameelFontService& fonts;
  ResetAllData& resetAllData;
  DeviceSlotService& deviceSlots;
  UserAdministration& userAdministration;
  StaffCredentialsService& credentials;
  StaffRoleService& staffRoles;
  AccessFunctions& accessFunctions;
  UserDevices& userDevices;
  StampSaver& stamps;
};
