#pragma once

// The messages of the access administration pages: errors on red, successes on green.

#include <QString>
#include <exception>

class SnackBarHost;

namespace UsersMessages {

void showError(SnackBarHost& snackBars, const QString& text);
void showSuccess(SnackBarHost& snackBars, const QString& text);
// A change the backend took (`accepted`) on green; one only the local store holds on red.
void showOutcome(SnackBarHost& snackBars, bool accepted, const QString& done, const QString& localOnly);
// A refusal of the administration by its message alone; any other failure after `prefix`.
void showFailure(SnackBarHost& snackBars, const QString& prefix, const std::exception& error);

}  // namespace UsersMessages
