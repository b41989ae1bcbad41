/*
 * Offers the reset of all data and explains what it does. The button spawns confirmReset(), which
 * awaits the question and, on a yes, awaits reset(); that one shows the progress dialog, runs the
 * service and reports the result in a snack bar. resetting_ keeps a second reset from starting
 * meanwhile. The card may disappear during either wait, so both coroutines check a guarded pointer
 * before using members again. The second card only displays text.
 */
#include "ui/settings/reset_sections.h"

#include "async/spawn.h"
#include "state/app_state.h"
#include "state/reset_all_data.h"
#include "ui/kit/button_roles.h"
#include "ui/kit/dialog_presenter.h"
#include "flows/error_texts.h"
#include "ui/kit/icons.h"
#include "ui/kit/keyboard_rules.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/kit/surface_roles.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/settings/reset_progress_dialog.h"
#include "ui/settings/reset_rules.h"
#include "ui/settings/reset_texts.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

DangerZoneSection::DangerZoneSection(Services services, QWidget* parent)
    : SettingsCard(QStringLiteral("warning"), ResetTexts::kDangerTitle, parent), s_(services) {
  setObjectName(QStringLiteral("dangerZoneCard"));
  setSurfaceRole(this, SurfaceRole::dangerCard);
  addNote(ResetTexts::kDangerLine);
  button_ = new QPushButton(Icons::icon(QStringLiteral("delete"), QColor::fromRgb(theme_colors::kSurface), 18),
                            ResetTexts::kResetButton, this);
  button_->setObjectName(QStringLiteral("resetAllDataButton"));
  setButtonRole(button_, ButtonRole::settingsDanger);
  pressOnEnter(button_);
  body()->addWidget(button_);
  connect(button_, &QPushButton::clicked, this, [this] { spawn(confirmReset()); });
}

Task<> DangerZoneSection::confirmReset() {
  if (resetting_) co_return;
  QPointer<DangerZoneSection> self(this);
  DialogDescription question{
      .title = ResetTexts::kQuestionTitle,
      .text = ResetRules::questionText(s_.state.offlineMode),
      .icon = DialogIcon::Warning,
      .actions = {{ResetTexts::kCancel, false},
                  {ResetTexts::kResetButton, true, DialogActionRole::Destructive}},
      .dismissResult = false};
  const QVariant answer = co_await s_.dialogs.show(std::move(question));
  // Dismissing the question yields false, the same as Cancel, so only the destructive button leads
  // on to the reset.
  if (!self || !answer.toBool()) co_return;
  co_await reset();
}

Task<> DangerZoneSection::reset() {
  // Checked again because resetting_ is not yet set while a question is open, so another call
  // could have started a reset in the meantime.
  if (resetting_) co_return;
  QPointer<DangerZoneSection> self(this);
  resetting_ = true;
  button_->setEnabled(false);
  // The dialog is a child of the card and may be deleted before the reset ends, so it is held by a
  // pointer that turns null in that case.
  QPointer<ResetProgressDialog> progress = new ResetProgressDialog(this);
  // Shown, not awaited: the reset's end closes it.
  Task<int> shown = s_.dialogs.show(progress.data());
  // Taken out of s_ now because it is used after resetDone(), when the card may no longer exist.
  SnackBarHost& snackBars = s_.snackBars;
  std::optional<ResetAllDataResult> result;
  QString failure;
  try {
    Task<ResetAllDataResult> resetting = s_.reset.resetAllData();
    result = co_await std::move(resetting);
  } catch (const std::exception& error) {
    failure = userErrorText(error, ErrorForm::messageOnly);
  }
  if (!self) co_return;
  if (progress) {
    progress->finish();
    progress->deleteLater();
  }
  resetting_ = false;
  button_->setEnabled(true);
  // result is filled only if the service returned normally, so an empty one means it threw and
  // failure holds the reason. The controls are released before this point, so the user can try
  // again after a failure.
  if (!result) {
    SnackBarMessage message{.text = ResetTexts::kFailed + failure, .background = QColor::fromRgb(theme_colors::kError)};
    message.duration = std::chrono::seconds(5);
    snackBars.showMessage(message);
    co_return;
  }
  // A receiver may remove the card in response, so the message afterwards uses only the local
  // reference and the local result.
  emit resetDone();
  snackBars.showMessage(ResetRules::doneMessage(*result));
}

AboutResetSection::AboutResetSection(bool offlineMode, QWidget* parent)
    : SettingsCard(QStringLiteral("info"), ResetTexts::kAboutTitle, parent) {
  setObjectName(QStringLiteral("aboutResetCard"));
  auto* lead = new QLabel(ResetTexts::kAboutLead, this);
  setTextRole(lead, TextRole::bodyEmphasis);
  body()->addWidget(lead);
  // A copy, so the cloud line can be added for this card without altering the shared list. In
  // offline mode it is left out, as in the reset question.
  QStringList lines = ResetTexts::kAboutLines;
  if (!offlineMode) lines << ResetTexts::kAboutCloudLine;
  for (const QString& line : lines) addNote(line);
}
