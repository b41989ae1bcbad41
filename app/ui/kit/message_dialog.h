#pragma once

#include "ui/kit/dialog_description.h"

#include <QDialog>
#include <QStringList>

class QPushButton;

// The dialog that DialogPresenter builds from a DialogDescription: icon, title, text and one
// button per action. It finishes with Accepted when a button was pressed and Rejected when it
// was dismissed; answer() is the chosen action's result or the description's dismissResult.
class MessageDialog : public QDialog {
  Q_OBJECT

public:
  explicit MessageDialog(DialogDescription description, QWidget* parent = nullptr);

  const DialogDescription& description() const { return description_; }
  QStringList actionLabels() const;
  // Presses the button labelled `label`, as a click would; false when there is none.
  bool press(const QString& label);
  QVariant answer() const { return answer_; }

  // Esc and the window's close button end here: ignored unless the dialog is dismissible.
  void reject() override;

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void choose(const QVariant& result);

  DialogDescription description_;
  QList<QPushButton*> buttons_;
  QVariant answer_;
};
