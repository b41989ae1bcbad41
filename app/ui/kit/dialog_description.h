#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// What a message dialog shows and what each of its buttons answers (see DialogPresenter).

enum class DialogIcon { None, Information, Question, Warning, Error };

enum class DialogActionRole {
  Plain,        // a text button
  Primary,      // the filled button that Enter presses
  Destructive,  // a red text button (delete, discard)
  Caution,      // an orange text button: a change that undoes earlier work (a reversal)
};

struct DialogAction {
  QString label;
  // What the dialog answers when this button is pressed.
  QVariant result = QVariant();
  DialogActionRole role = DialogActionRole::Plain;
};

struct DialogDescription {
  QString title;
  QString text;
  DialogIcon icon = DialogIcon::None;
  // Left to right.
  QList<DialogAction> actions = {};
  // Whether Esc and the window's close button close the dialog (answering `dismissResult`).
  // A mandatory question (a mandatory update) sets false: only its buttons close it.
  bool dismissible = true;
  QVariant dismissResult = QVariant();
};
