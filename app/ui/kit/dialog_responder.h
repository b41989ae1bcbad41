#pragma once

class QDialog;

// Answers dialogs in place of the user: DialogPresenter hands every dialog it opens to its
// responder, if it has one. Tests script the answers through it; the running application has
// none and leaves every dialog to the user.
class DialogResponder {
public:
  virtual ~DialogResponder() = default;

  // `dialog` has just been opened (window-modal, not yet answered). The responder may answer it
  // now: press a MessageDialog's action (MessageDialog::press), fill a custom dialog's fields and
  // accept() it, or reject() it as Esc would. A dialog left open waits for the user.
  virtual void dialogOpened(QDialog& dialog) = 0;
};
