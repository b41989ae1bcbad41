#pragma once

// What the access administration pages work with: the session's rights, the user administration
// (every change goes through it), the window's dialogs, snack bars and navigator, and the routes
// of the pages they lead to. Every member must outlive the pages.

class DialogPresenter;
class ModuleRoutes;
class Navigator;
class PermissionService;
class SnackBarHost;
class UserAdministration;

struct UsersPageServices {
  PermissionService& permissions;
  UserAdministration& users;
  DialogPresenter& dialogs;
  SnackBarHost& snackBars;
  Navigator& navigator;
  const ModuleRoutes& routes;
};
