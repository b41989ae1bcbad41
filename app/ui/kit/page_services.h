#pragma once

// What a business page works with: the business state (every change goes through its
// operations), the session's rights and user, and the window's dialogs and snack bars. Every
// member must outlive the page.

class AppState;
class AuthService;
class DialogPresenter;
class PermissionService;
class SnackBarHost;

struct PageServices {
  AppState& state;
  PermissionService& permissions;
  const AuthService& auth;
  DialogPresenter& dialogs;
  SnackBarHost& snackBars;
};
