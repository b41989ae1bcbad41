#pragma once

// The dialog that offers an update: it holds the progress state, starts the download and
// installation on "Update Now" and shows how it goes. A mandatory update's dialog ignores Esc and
// the window's close button, so only a completed hand-over ends it.

#ifndef Q_MOC_RUN
#include "async/task.h"
#endif
#include "remote/update/update_info.h"
#include "ui/update/update_dialog_body.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include <optional>

class UpdateDialog : public QDialog {
  Q_OBJECT

public:
  // Downloads and installs the offered update, reporting progress (0 to 1) and status texts; an
  // error it throws is shown in the dialog, which then offers another try.
  using StartUpdate =
      std::function<Task<>(std::function<void(double)> onProgress, std::function<void(QString)> onStatus)>;

  // `currentVersion`: the installed version, or nothing until it is known (setCurrentVersion).
  UpdateDialog(UpdateInfo info, std::optional<QString> currentVersion, StartUpdate startUpdate,
               QWidget* parent = nullptr);

  void setCurrentVersion(const QString& version);
  const UpdateDialogView& view() const { return view_; }
  UpdateDialogBody& body() { return *body_; }

  // Esc and the close button end here; ignored for a mandatory update.
  void reject() override;

  // The dialog's width over a window `windowWidth` wide.
  static int widthFor(int windowWidth);

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  static Task<> runUpdate(QPointer<UpdateDialog> dialog, StartUpdate startUpdate);
  void startUpdate();
  void refresh();

  UpdateDialogView view_;
  StartUpdate startUpdate_;
  UpdateDialogBody* body_;
};
