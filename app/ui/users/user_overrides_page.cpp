/*
 * Edits one user's overrides as a working copy in choices_, kept apart from the store until a
 * save. Each change of a choice, whether read from the store or picked in a section, goes through
 * pick, which updates the copy and the sections together. A save hands over the whole copy,
 * reports the outcome and calls load to replace the copy with what is now stored. loaded_ and the
 * page's busy state together decide whether saving is open.
 */
#include "ui/users/user_overrides_page.h"

#include "access/user_access_rules.h"
#include "access/user_administration.h"
#include "async/spawn.h"
#include "ui/kit/busy_overlay.h"
#include "ui/kit/button_roles.h"
#include "ui/kit/keyboard_rules.h"
#include "ui/kit/page_title_bar.h"
#include "ui/kit/run_busy.h"
#include "ui/kit/scrolled_column.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_metrics.h"
#include "ui/users/override_group_section.h"
#include "ui/users/users_messages.h"
#include "ui/users/users_texts.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

UserOverridesPage::UserOverridesPage(UsersPageServices services, AppUser user, QWidget* parent)
    : Page(parent), s_(services), user_(std::move(user)) {
  setObjectName(QStringLiteral("userOverridesPage"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  titleBar_ = new PageTitleBar(UserAccessRules::displayName(user_) + UsersTexts::kOverridesSuffix, {.back = true}, this);
  save_ = new QPushButton(UsersTexts::kSave, titleBar_);
  save_->setObjectName(QStringLiteral("saveButton"));
  setButtonRole(save_, ButtonRole::barSave);
  pressOnEnter(save_);
  titleBar_->addActionWidget(save_);
  layout->addWidget(titleBar_);

  QVBoxLayout* column = addScrolledColumn(layout, theme_metrics::kSpaceMedium, theme_metrics::kSpaceMedium);
  QWidget* body = column->parentWidget();
  auto* email = new QLabel(user_.email, body);
  email->setObjectName(QStringLiteral("userEmail"));
  setTextRole(email, TextRole::caption);
  column->addWidget(email);
  for (const OverrideGroup& group : OverrideRules::groups()) {
    auto* section = new OverrideGroupSection(group, body);
    connect(section, &OverrideGroupSection::choicePicked, this, &UserOverridesPage::pick);
    column->addWidget(section);
    groups_.append(section);
  }
  column->addStretch(1);
  new BusyOverlay(this);

  connect(titleBar_, &PageTitleBar::backClicked, this, &UserOverridesPage::closeRequested);
  connect(save_, &QPushButton::clicked, this, [this] { spawn(save()); });
  connect(this, &Page::busyChanged, this, &UserOverridesPage::refreshControls);
  // The sections and save_ must exist by now, as load writes to both.
  load();
  // Needs at least one override group, since first() may not be called on an empty list.
  setStartingFocus(this, groups_.first()->header());
}

void UserOverridesPage::load() {
  try {
    choices_ = OverrideRules::choicesOf(s_.users.loadOverrides(user_.userId));
    loaded_ = true;
  } catch (const std::exception& error) {
    loaded_ = false;
    UsersMessages::showError(s_.snackBars, UsersTexts::kFailedToLoadOverrides + errorText(error));
  }
  // Walks the known keys, not choices_, so a key without an entry is reset to inherit in its
  // section. After a failed read this shows choices_ as it stood before.
  for (const OverrideGroup& group : OverrideRules::groups()) {
    for (const QString& key : group.keys) pick(key, choices_.value(key, OverrideChoice::inherit));
  }
  refreshControls();
}

void UserOverridesPage::pick(const QString& key, OverrideChoice choice) {
  // Inherit is kept as the absence of an entry, so choices_ holds only grants and denials.
  if (choice == OverrideChoice::inherit) choices_.remove(key);
  else choices_.insert(key, choice);
  for (OverrideGroupSection* section : groups_) section->setChoice(key, choice);
}

// Runs on busyChanged, and directly from load because a change of loaded_ sends no signal.
void UserOverridesPage::refreshControls() { save_->setEnabled(loaded_ && !isBusy()); }

Task<> UserOverridesPage::save() {
  // Checked again here because save is public and can be called without the button.
  if (!loaded_ || isBusy()) co_return;
  co_await runBusy(this, &s_.snackBars, saveFlow());
}

Task<> UserOverridesPage::saveFlow() {
  // The page may be closed while the save is awaited. After that only the local reference to the
  // snack bars may be used until self is checked.
  QPointer<UserOverridesPage> self(this);
  SnackBarHost& snackBars = s_.snackBars;
  try {
    const bool accepted = co_await s_.users.saveOverrides(user_.userId, choices_);
    UsersMessages::showOutcome(snackBars, accepted, UsersTexts::kOverridesSaved, UsersTexts::kOverridesLocalOnly);
  } catch (const std::exception& error) {
    // Nothing was stored: the choices stay on the page for another try.
    UsersMessages::showFailure(snackBars, UsersTexts::kFailedToSaveOverrides, error);
    co_return;
  }
  // Reached also when only the local store took the change, since that is stored too.
  if (self) load();
}
