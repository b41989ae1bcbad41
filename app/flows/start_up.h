#pragma once

// The application's start-up: restores the session that was open when the application last ran
// and loads what the first screens show, in a fixed order, before the root is shown.
//
//   offline branch  the setting "offline_mode" is exactly "true" and the guest offline session
//                   starts: its settings are loaded and nothing is synchronised;
//   online branch   the kept owner session, else the kept staff session, is restored; a user is
//                   bound with its permissions, the bound scope is loaded with its settings, and a
//                   synchronisation and the access listener are started without waiting;
//   both            the Urdu font is registered from its cache first when it was downloaded
//                   before, and the app lock is initialised last.
//
// Only the staff-session restore's error is caught here; any other step's error ends the start-up
// and reaches the caller, which shows it instead of the root.

#include "async/task.h"

#include <QString>

class AppLockController;
class AppLockStore;
class AppState;
class AuthService;
class EnvService;
class JameelFontService;
class LocalStorageService;
class PermissionRealtimeService;
class PermissionService;
class SignInService;
class SyncService;

// Every service must outlive the start-up.
struct StartUpServices {
  AppState& state;
  LocalStorageService& store;
  EnvService& env;
  AuthService& auth;
  SignInService& signIn;
  PermissionService& permissions;
  PermissionRealtimeService& permissionRealtime;
  SyncService& sync;
  AppLockStore& appLockStore;
  AppLockController& appLock;
  JameelFontService& fonts;
};

// The installed version as the user sees it: the build's version text without its build number.
QString installedVersion();

Task<> runStartUp(StartUpServices services);
