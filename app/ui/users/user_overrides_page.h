#pragma once

// One user's permission overrides: for each of the 50 permission keys, in seven folded groups,
// whether the user follows the role, is granted the key or is denied it. Choices change only on
// the page until SAVE, which replaces the user's stored overrides as a whole (one change at a
// time; the button is faded meanwhile) and reads them back. Leaving without saving drops the
// choices. When the stored overrides cannot be read, SAVE stays faded: a save from an unknown
// starting point would drop overrides the page never showed.

#include "access/override_choices.h"
#include "records/app_user.h"
#include "ui/kit/page.h"
#include "ui/users/users_page_services.h"

#include <QList>

class OverrideGroupSection;
class PageTitleBar;
class QLabel;
class QPushButton;

class UserOverridesPage : public Page {
  Q_OBJECT

public:
  UserOverridesPage(UsersPageServices services, AppUser user, QWidget* parent = nullptr);

  // Reads the user's stored overrides and shows them.
  void load();
  Task<> save();
  // Picks a choice as the user would in any group showing the key.
  void pick(const QString& key, OverrideChoice choice);

  const OverrideChoices& choices() const { return choices_; }
  PageTitleBar* titleBar() const { return titleBar_; }
  QPushButton* saveButton() const { return save_; }
  const QList<OverrideGroupSection*>& groups() const { return groups_; }

signals:
  void closeRequested();

private:
  Task<> saveFlow();
  void refreshControls();

  UsersPageServices s_;
  AppUser user_;
  OverrideChoices choices_;
  bool loaded_ = false;
  PageTitleBar* titleBar_;
  QPushButton* save_;
  QList<OverrideGroupSection*> groups_;
};
