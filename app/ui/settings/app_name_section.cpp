/*
 * Builds the name card and switches it between reading and editing. Two flags drive it:
 * changeable_ says whether editing may start, editing_ whether it is under way, and showMode()
 * turns them into what is visible, so it has to run after either flag changes. The name itself is
 * not kept here: the field is filled from the state's notifier, and save() hands the typed text to
 * the settings and then reads the notifier again.
 */
#include "ui/settings/app_name_section.h"

#include "state/app_state.h"
#include "flows/error_texts.h"
#include "ui/kit/button_roles.h"
#include "ui/kit/field_roles.h"
#include "ui/kit/form_row.h"
#include "ui/kit/icons.h"
#include "ui/kit/keyboard_rules.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"
#include "ui/settings/settings_texts.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

AppNameSection::AppNameSection(AppState& state, SnackBarHost& snackBars, QWidget* parent)
    : SettingsCard(QStringLiteral("storefront"), SettingsTexts::kAppNameTitle, parent),
      state_(state),
      snackBars_(snackBars) {
  auto* fieldRow = new QWidget(this);
  auto* fieldLine = new QHBoxLayout(fieldRow);
  fieldLine->setContentsMargins(0, 0, 0, 0);
  field_ = new QLineEdit(state_.appNameNotifier.value(), fieldRow);
  field_->setObjectName(QStringLiteral("appNameField"));
  setFieldRole(field_, FieldRole::form);
  fieldLine->addWidget(field_, 1);
  edit_ = new QToolButton(fieldRow);
  edit_->setObjectName(QStringLiteral("editAppNameButton"));
  edit_->setIcon(Icons::icon(QStringLiteral("edit"), QColor::fromRgb(theme_colors::kAccentText), 20));
  edit_->setToolTip(SettingsTexts::kEditName);
  edit_->setAccessibleName(SettingsTexts::kEditName);
  setButtonRole(edit_, ButtonRole::inlineEdit);
  pressOnEnter(edit_);
  fieldLine->addWidget(edit_);
  body()->addWidget(new FormRow(SettingsTexts::kAppNameField, fieldRow, this));

  // Both buttons sit in one widget, so showMode() shows or hides them together with a single call.
  editRow_ = new QWidget(this);
  auto* buttons = new QHBoxLayout(editRow_);
  buttons->setContentsMargins(0, 0, 0, 0);
  cancel_ = new QPushButton(Icons::icon(QStringLiteral("close"), QColor::fromRgb(theme_colors::kAccentText), 18),
                            SettingsTexts::kCancel, editRow_);
  cancel_->setObjectName(QStringLiteral("cancelAppNameButton"));
  setButtonRole(cancel_, ButtonRole::settingsCancel);
  save_ = new QPushButton(Icons::icon(QStringLiteral("check_circle"), QColor::fromRgb(theme_colors::kSurface), 18),
                          SettingsTexts::kSave, editRow_);
  save_->setObjectName(QStringLiteral("saveAppNameButton"));
  setButtonRole(save_, ButtonRole::settingsAction);
  pressOnEnter(cancel_);
  pressOnEnter(save_);
  buttons->addWidget(cancel_, 1);
  buttons->addWidget(save_, 1);
  body()->addWidget(editRow_);

  connect(edit_, &QToolButton::clicked, this, &AppNameSection::startEditing);
  connect(cancel_, &QPushButton::clicked, this, &AppNameSection::cancel);
  connect(save_, &QPushButton::clicked, this, &AppNameSection::save);
  // The field can have the focus while it is read-only, so Enter counts only during editing;
  // otherwise it would store a name nobody was changing.
  connect(field_, &QLineEdit::returnPressed, this, [this] {
    if (editing_) save();
  });
  // Both flags start out false, so the card opens read-only with neither the edit button nor the
  // Cancel and Save row, until setChangeable(true) is called.
  showMode();
}

void AppNameSection::setChangeable(bool changeable) {
  changeable_ = changeable;
  // Losing the right to change the name also ends an edit in progress. This keeps the rule that
  // editing_ is true only while changeable_ is, which showMode() relies on.
  if (!changeable_) editing_ = false;
  showMode();
}

void AppNameSection::startEditing() {
  if (!changeable_) return;
  editing_ = true;
  showMode();
  field_->setFocus(Qt::OtherFocusReason);
  field_->selectAll();
}

void AppNameSection::cancel() {
  editing_ = false;
  field_->setText(state_.appNameNotifier.value());
  showMode();
}

void AppNameSection::save() {
  try {
    state_.settings.setAppName(field_->text());
  } catch (const std::exception& error) {
    // The typed name stays in the field, still being edited, so nothing typed is lost.
    snackBars_.showMessage(userErrorText(error, ErrorForm::full));
    return;
  }
  editing_ = false;
  // Reads the name back instead of keeping the typed text, since the stored name can differ from
  // it, for example by the spaces around it.
  field_->setText(state_.appNameNotifier.value());
  showMode();
}

// With changeable_ and editing_ there are three states: false and false shows the bare name, true
// and false adds the edit button, true and true swaps that button for Cancel and Save.
void AppNameSection::showMode() {
  field_->setReadOnly(!editing_);
  edit_->setVisible(changeable_ && !editing_);
  editRow_->setVisible(editing_);
}
