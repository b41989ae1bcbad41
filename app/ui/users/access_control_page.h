#pragma once

// The hub of the access pages: a header that names the page's purpose, the entries that lead to
// user management, employee access, credentials and devices, and a short explanation of roles,
// users, overrides and their synchronisation. Each entry shows only to a session that may manage
// users; another session sees it locked (muted, with a lock, pressing it does nothing), and
// while the permissions load the entries' places are empty. An entry whose page the
// application does not have is not shown.

#include "ui/kit/page.h"
#include "ui/users/users_page_services.h"

#include <QList>

class AccessEntryCard;
class PageTitleBar;
class PermissionGate;

class AccessControlPage : public Page {
  Q_OBJECT

public:
  explicit AccessControlPage(UsersPageServices services, QWidget* parent = nullptr);

  PageTitleBar* titleBar() const { return titleBar_; }
  // The entries shown (one gate per entry whose page exists), in display order.
  const QList<PermissionGate*>& entries() const { return entries_; }

signals:
  void closeRequested();

private:
  QWidget* header();
  QWidget* explanations();

  UsersPageServices s_;
  PageTitleBar* titleBar_;
  QList<PermissionGate*> entries_;
};
