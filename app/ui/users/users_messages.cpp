/*
 * Shows results on the snack bars, with showOutcome and showFailure choosing the text and leaving
 * the colour to showError and showSuccess.
 */
#include "ui/users/users_messages.h"

#include "access/user_administration.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/kit/theme_colors.h"

namespace UsersMessages {

void showError(SnackBarHost& snackBars, const QString& text) {
  snackBars.showMessage(SnackBarMessage{.text = text, .background = QColor::fromRgb(theme_colors::kFailureFill)});
}

void showSuccess(SnackBarHost& snackBars, const QString& text) {
  snackBars.showMessage(SnackBarMessage{.text = text, .background = QColor::fromRgb(theme_colors::kSuccessFill)});
}

void showOutcome(SnackBarHost& snackBars, bool accepted, const QString& done, const QString& localOnly) {
  if (accepted) showSuccess(snackBars, done);
  else showError(snackBars, localOnly);
}

void showFailure(SnackBarHost& snackBars, const QString& prefix, const std::exception& error) {
  // The cast needs the thrown object itself, so pass the caught reference. A copy made as
  // std::exception would lose the refusal's type and get the prefix.
  if (const auto* refusal = dynamic_cast<const UserAccessRefusal*>(&error)) {
    showError(snackBars, refusal->message());
    return;
  }
  showError(snackBars, prefix + errorText(error));
}

}  // namespace UsersMessages
