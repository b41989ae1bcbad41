/*
 * Encodes the picture, lets the user choose a path in a save dialog, then writes the bytes there.
 */
#include "ui/kit/jpeg_save.h"

#include "documents/jpeg_image.h"
#include "ui/kit/dialog_presenter.h"

#include <QFileDialog>
#include <QPointer>

Task<bool> saveJpegAs(DialogPresenter& dialogs, QWidget* parent, QImage image, QString baseName) {
  // The bytes are made before the dialog opens: the picture is already drawn, and a failure
  // needs no question.
  const QByteArray bytes = encodeJpeg(image);
  if (bytes.isEmpty()) co_return false;
  QPointer<QFileDialog> dialog = new QFileDialog(parent);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setNameFilter(QStringLiteral("JPEG Image (*.jpg *.jpeg)"));
  dialog->setDefaultSuffix(QStringLiteral("jpg"));
  dialog->selectFile(baseName + QStringLiteral(".jpg"));
  // The dialog has to outlive its closing, since the chosen path is read from it afterwards.
  dialog->setAttribute(Qt::WA_DeleteOnClose, false);
  const int result = co_await dialogs.show(dialog.data());
  // `parent` owns the dialog and may be destroyed while the coroutine waits; the QPointer is null
  // then.
  if (!dialog) co_return false;
  const QStringList chosen = dialog->selectedFiles();
  dialog->deleteLater();
  if (result != QDialog::Accepted || chosen.isEmpty() || chosen.first().isEmpty()) co_return false;
  co_return writeFileReplacing(chosen.first(), bytes);
}
