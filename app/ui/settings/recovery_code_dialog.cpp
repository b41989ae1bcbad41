/*
 * Shows a code it is given and makes the user confirm having noted it before going on. The check
 * box alone controls whether the confirming button can be pressed, and the result is simply
 * whether the dialog was accepted or rejected. The dialog neither creates nor stores the code; its
 * caller has to act on the result.
 */
#include "ui/settings/recovery_code_dialog.h"

#include "ui/kit/button_roles.h"
#include "ui/kit/keyboard_rules.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_metrics.h"
#include "ui/settings/app_lock_texts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

RecoveryCodeDialog::RecoveryCodeDialog(const QString& code, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("recoveryCodeDialog"));
  setWindowTitle(AppLockTexts::kRecoveryTitle);
  setModal(true);
  setMinimumWidth(360);
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(theme_metrics::kSpaceLarge);
  auto* heading = new QLabel(AppLockTexts::kRecoveryTitle, this);
  setTextRole(heading, TextRole::dialogHeading);
  layout->addWidget(heading);
  auto* text = new QLabel(AppLockTexts::kRecoveryText, this);
  text->setWordWrap(true);
  setTextRole(text, TextRole::body);
  layout->addWidget(text);

  code_ = new QLabel(code, this);
  code_->setObjectName(QStringLiteral("recoveryCode"));
  code_->setAlignment(Qt::AlignCenter);
  code_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setTextRole(code_, TextRole::codeDisplay);
  // font() gives a font that cannot be changed in place, so a copy is altered and set again. The 2
  // pixels between characters are drawn only: text copied from the label contains no extra spaces.
  QFont spaced = code_->font();
  spaced.setLetterSpacing(QFont::AbsoluteSpacing, 2);
  code_->setFont(spaced);
  layout->addWidget(code_);

  writtenDown_ = new QCheckBox(AppLockTexts::kWrittenDown, this);
  writtenDown_->setObjectName(QStringLiteral("writtenDownBox"));
  layout->addWidget(writtenDown_);

  auto* actions = new QHBoxLayout;
  actions->addStretch(1);
  auto* cancel = new QPushButton(AppLockTexts::kCancel, this);
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter pressed on the
  // check box would then trigger one of them. Both buttons opt out, so Enter elsewhere cannot
  // close the dialog.
  cancel->setAutoDefault(false);
  pressOnEnter(cancel);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  actions->addWidget(cancel);
  enable_ = new QPushButton(AppLockTexts::kEnableLock, this);
  enable_->setObjectName(QStringLiteral("recoveryEnableButton"));
  enable_->setAutoDefault(false);
  // toggled fires only on a change, so the state that matches the unticked box has to be set by
  // hand. Removing the tick later disables the button again.
  enable_->setEnabled(false);
  pressOnEnter(enable_);
  setButtonRole(enable_, ButtonRole::dialogConfirm);
  connect(writtenDown_, &QCheckBox::toggled, enable_, &QPushButton::setEnabled);
  connect(enable_, &QPushButton::clicked, this, &QDialog::accept);
  actions->addWidget(enable_);
  layout->addLayout(actions);
  setStartingFocus(this, writtenDown_);
}
