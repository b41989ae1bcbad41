/*
 * Runs the receipt dialogs, the drawing and the saving as coroutines that pause while the user or
 * the network answers. The owner may be destroyed during any of those pauses, so guarded pointers
 * are checked after a wait before the owner is used again. Branding is read from the settings
 * beforehand and may leave the stamp picture empty; previewAndSaveReceipt then fills it before
 * drawing.
 */
#include "ui/kit/receipt_flow.h"

#include "documents/receipt_painter.h"
#include "state/app_state.h"
#include "ui/kit/dialog_presenter.h"
#include "ui/kit/font_settings.h"
#include "ui/kit/image_preview_dialog.h"
#include "ui/kit/jpeg_save.h"
#include "ui/kit/out_pass_dialog.h"
#include "ui/kit/receipt_options_dialog.h"
#include "ui/kit/receipt_texts.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/kit/stamp_picture.h"
#include "ui/kit/stamp_source.h"

#include <QNetworkAccessManager>
#include <QPointer>

// The text is taken by value because the coroutine's frame outlives the call that started it.
Task<std::optional<ReceiptChoice>> chooseReceiptKind(QWidget* owner, DialogPresenter& dialogs, QString receiptLine) {
  QPointer<QWidget> self(owner);
  QPointer<ReceiptOptionsDialog> options = new ReceiptOptionsDialog(receiptLine, owner);
  Task<int> asking = dialogs.show(options.data());
  co_await std::move(asking);
  // Either can be deleted while the dialog is open, and reading the choice would then use a dead
  // object.
  if (!self || !options) co_return std::nullopt;
  const ReceiptOptionsDialog::Choice chosen = options->chosen();
  options->deleteLater();
  if (chosen == ReceiptOptionsDialog::Choice::None) co_return std::nullopt;
  if (chosen == ReceiptOptionsDialog::Choice::Receipt) co_return ReceiptChoice{};
  QPointer<OutPassDialog> details = new OutPassDialog(owner);
  Task<int> detailing = dialogs.show(details.data());
  const int answer = co_await std::move(detailing);
  if (!self || !details) co_return std::nullopt;
  // The typed names are copied out before the dialog is scheduled for deletion.
  ReceiptChoice outPass{.outPass = true, .driverName = details->driverName(), .vehicleNumber = details->vehicleNumber()};
  details->deleteLater();
  if (answer != QDialog::Accepted) co_return std::nullopt;
  co_return outPass;
}

Task<> previewAndSaveReceipt(QWidget* owner, PageServices services, ReceiptDocument document, QString label,
                             ReceiptMessages messages) {
  QPointer<QWidget> self(owner);
  // A stamp that is expected but has no picture yet is the case to fetch; a decoded one skips the
  // wait.
  if (document.hasStamp && document.stamp.isNull()) {
    Task<QImage> fetching = fetchedStamp(services.state.stampImageNotifier.value().value_or(QString()), owner);
    document.stamp = co_await std::move(fetching);
    if (!self) co_return;
  }
  const QImage image = renderReceipt(document);
  QPointer<ImagePreviewDialog> preview = new ImagePreviewDialog(label, image, owner);
  Task<int> looking = services.dialogs.show(preview.data());
  const int look = co_await std::move(looking);
  // Runs before the owner check, so the dialog is released on the early return too.
  if (preview) preview->deleteLater();
  if (!self || look != QDialog::Accepted) co_return;
  Task<bool> writing = saveJpegAs(services.dialogs, owner, image, document.fileBaseName);
  const bool saved = co_await std::move(writing);
  if (!self) co_return;
  services.snackBars.showMessage(saved ? messages.saved : messages.failed);
}

ReceiptBranding receiptBranding(AppState& state) {
  ReceiptBranding branding;
  branding.appName = state.appNameNotifier.value();
  const QString stamp = state.stampImageNotifier.value().value_or(QString()).trimmed();
  // Stays true even when decoding below fails. previewAndSaveReceipt then calls fetchedStamp,
  // which returns a null picture at once for such a source, and the receipt is drawn without the
  // image.
  branding.hasStamp = !stamp.isEmpty();
  // A stamp kept as an address is fetched when the receipt is shown (previewAndSaveReceipt).
  if (stampSourceKind(stamp) == StampSourceKind::DataUrl) branding.stamp = decodeStampDataUrl(stamp).value_or(QImage());
  branding.urduFamilies = urduCanvasFallback(state.fontSettingsNotifier.value().urdu);
  return branding;
}

Task<QImage> fetchedStamp(QString source, QWidget* owner) {
  if (stampSourceKind(source) != StampSourceKind::Network) co_return QImage();
  // The owner's network: closing the owner ends the fetch and the flow together.
  auto* network = new QNetworkAccessManager(owner);
  Task<std::optional<QImage>> loading = loadStampPicture(source, network, owner);
  const std::optional<QImage> picture = co_await std::move(loading);
  // The manager serves this one fetch; without this, each receipt would leave another one on the
  // owner until it closes.
  network->deleteLater();
  co_return picture.value_or(QImage());
}
