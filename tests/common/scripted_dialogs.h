#pragma once

// ScriptedDialogs: a DialogResponder that answers the dialogs a test expects, in order, and
// records every dialog it was shown.
//
//   ScriptedDialogs dialogs;
//   DialogPresenter presenter(&window, &dialogs);
//   dialogs.pressNext("Delete");          // the next dialog: press its "Delete" button
//   ... the code under test shows a confirmation ...
//   EXPECT_EQ(dialogs.seen().front().title, "Delete item?");
//
// A dialog that arrives with no scripted answer left stays open, as it would for a user, and
// is counted in unanswered().

#include "ui/kit/dialog_responder.h"
#include "ui/kit/message_dialog.h"

#include <QAbstractButton>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

class ScriptedDialogs : public DialogResponder {
public:
  struct Seen {
    QString title;
    QString text;
    QStringList actions;  // the buttons of a message dialog; empty for other dialogs
  };

  // The next dialog: press the message dialog's button labelled `label` (in another dialog, the
  // button that shows or is named `label`, such as a choice tile).
  void pressNext(const QString& label) {
    answers_.push_back([label](QDialog& dialog) {
      auto* message = qobject_cast<MessageDialog*>(&dialog);
      if (message != nullptr ? message->press(label) : pressNamed(dialog, label)) return;
      throw std::logic_error("scripted dialog answer: no button \"" + label.toStdString() + "\"");
    });
  }
  // The next dialog: Esc, as the user would press it (a dialog that refuses Esc stays open).
  void escapeNext() {
    answers_.push_back([](QDialog& dialog) { dialog.reject(); });
  }
  // The next dialog: anything, for custom dialogs (fill fields, then accept()).
  void answerNext(std::function<void(QDialog&)> answer) { answers_.push_back(std::move(answer)); }

  const std::vector<Seen>& seen() const { return seen_; }
  int unanswered() const { return unanswered_; }
  int pending() const { return int(answers_.size()); }

  void dialogOpened(QDialog& dialog) override {
    Seen seen;
    seen.title = dialog.windowTitle();
    if (auto* message = qobject_cast<MessageDialog*>(&dialog)) {
      seen.title = message->description().title;
      seen.text = message->description().text;
      seen.actions = message->actionLabels();
    }
    seen_.push_back(seen);
    if (answers_.empty()) {
      ++unanswered_;
      return;
    }
    auto answer = std::move(answers_.front());
    answers_.pop_front();
    answer(dialog);
  }

private:
  static bool pressNamed(QDialog& dialog, const QString& label) {
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
      if (button->isVisible() && (button->text() == label || button->accessibleName() == label)) {
        button->click();
        return true;
      }
    }
    return false;
  }

  std::deque<std::function<void(QDialog&)>> answers_;
  std::vector<Seen> seen_;
  int unanswered_ = 0;
};
