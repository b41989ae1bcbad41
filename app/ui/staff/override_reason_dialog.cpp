/*
 * Builds a small form that asks for a free-text reason and holds the dialog open until there is
 * one. The constructor lays out the heading, two explaining lines, the text field and two buttons,
 * then wires "cancel" straight to QDialog::reject and "confirm" to confirm(). That method reads
 * the field through reason(), the same accessor a caller uses, so the text that was checked is the
 * text that is read after acceptance. A refused confirm goes to the snack bar host, which the
 * dialog holds by reference and which must therefore outlive it.
 */
#include "ui/staff/override_reason_dialog.h"

#include "ui/kit/form_button.h"
#include "ui/kit/keyboard_rules.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"
#include "ui/staff/attendance_texts.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

OverrideReasonDialog::OverrideReasonDialog(SnackBarHost& snackBars, QWidget* parent)
    : QDialog(parent), snackBars_(snackBars) {
  setObjectName(QStringLiteral("overrideReasonDialog"));
  setWindowTitle(AttendanceTexts::kOverrideTitle);
  setMinimumWidth(340);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 20, 24, 16);
  layout->setSpacing(12);
  auto* heading = new QLabel(AttendanceTexts::kOverrideTitle, this);
  setTextRole(heading, TextRole::dialogTitle);
  layout->addWidget(heading);
  for (const QString& text : {AttendanceTexts::kOverrideExplain, AttendanceTexts::kOverrideAsk}) {
    auto* line = new QLabel(text, this);
    line->setWordWrap(true);
    setTextRole(line, TextRole::bodySecondary);
    layout->addWidget(line);
  }
  reason_ = new QPlainTextEdit(this);
  reason_->setObjectName(QStringLiteral("overrideReason"));
  reason_->setPlaceholderText(AttendanceTexts::kOverrideHint);
  // The placeholder vanishes once something is typed, so the question itself is the field's
  // lasting name for screen readers.
  reason_->setAccessibleName(AttendanceTexts::kOverrideAsk);
  // By default a QPlainTextEdit takes Tab as text; this lets the keyboard move on from the field
  // to the buttons.
  reason_->setTabChangesFocus(true);
  // Room for two lines of the reason.
  reason_->setFixedHeight(QFontMetrics(reason_->font()).lineSpacing() * 2 + 18);
  layout->addWidget(reason_);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  cancel_ = formButton(AttendanceTexts::kCancel, QStringLiteral("cancelButton"), this);
  confirm_ = formButton(AttendanceTexts::kConfirmOverride, QStringLiteral("confirmOverrideButton"), this);
  pressOnEnter(cancel_);
  pressOnEnter(confirm_);
  buttons->addWidget(cancel_);
  buttons->addWidget(confirm_);
  layout->addLayout(buttons);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(confirm_, &QPushButton::clicked, this, &OverrideReasonDialog::confirm);
  setStartingFocus(this, reason_);
}

// Blanks and line breaks are cut at both ends only: "  sick \n" gives "sick", a field of spaces
// gives an empty string, and line breaks inside the reason stay.
QString OverrideReasonDialog::reason() const { return reason_->toPlainText().trimmed(); }

// The check runs before accept(), so an accepted result from this button implies a non-empty
// reason(). On a blank field the dialog stays open with its text untouched.
void OverrideReasonDialog::confirm() {
  if (reason().isEmpty()) {
    snackBars_.showMessage(AttendanceTexts::kProvideReason);
    return;
  }
  accept();
}
