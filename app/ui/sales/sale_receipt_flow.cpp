#include "ui/sales/sale_receipt_flow.h"

#include "documents/receipt_painter.h"
#include "state/app_state.h"
#include "ui/kit/dialog_presenter.h"
#include "ui/kit/font_settings.h"
#include "ui/kit/image_preview_dialog.h"
#include "ui/kit/jpeg_save.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/kit/stamp_picture.h"
#include "ui/kit/stamp_source.h"
#include "ui/sales/out_pass_dialog.h"
#include "ui/sales/sale_receipt_texts.h"

#include <QNetworkAccessManager>
#include <QPointer>

SaleReceiptInput saleReceiptInput(AppState& state, const SaleReceiptSource& source) {
  SaleReceiptInput input;
  input.sale = source.sale;
  input.lines = source.lines;
  input.customerName = source.customerName;
  input.date = source.date;
  const QString customerId = source.sale.customerId.value_or(QString());
  input.phone = source.sale.phone;
  for (const Customer& customer : std::as_const(state).customers)
    if (customer.customerId == customerId) {
      input.phone = customer.phone;
      break;
    }
  input.customerBalance = state.customerPaymentOperations.computeCustomerBalance(customerId);
  input.settingTaxRegistrationNumber = state.settings.getTaxRegistrationNumber();
  input.appName = state.appNameNotifier.value();
  const QString stamp = state.stampImageNotifier.value().value_or(QString()).trimmed();
  input.hasStamp = !stamp.isEmpty();
  // A stamp kept as an address is fetched by the flow that shows the receipt (fetchedStamp).
  if (stampSourceKind(stamp) == StampSourceKind::DataUrl) input.stamp = decodeStampDataUrl(stamp).value_or(QImage());
  input.urduFamilies = urduCanvasFallback(state.fontSettingsNotifier.value().urdu);
  return input;
}

Task<QImage> fetchedStamp(QString source, QWidget* owner) {
  if (stampSourceKind(source) != StampSourceKind::Network) co_return QImage();
  // The owner's network: closing the owner ends the fetch and the flow together.
  auto* network = new QNetworkAccessManager(owner);
  Task<std::optional<QImage>> loading = loadStampPicture(source, network, owner);
  const std::optional<QImage> picture = co_await std::move(loading);
  network->deleteLater();
  co_return picture.value_or(QImage());
}

Task<> offerSaleReceipt(QWidget* owner, PageServices services, SaleReceiptSource source) {
  QPointer<QWidget> self(owner);
  const DialogDescription choice{.title = SaleReceiptTexts::kSelectOption,
                                 .text = SaleReceiptTexts::kChoices,
                                 .icon = DialogIcon::Question,
                                 .actions = {{SaleReceiptTexts::kCancel, QVariant()},
                                             {SaleReceiptTexts::kOutPass, QStringLiteral("outpass")},
                                             {SaleReceiptTexts::kReceipt, QStringLiteral("receipt"),
                                              DialogActionRole::Primary}}};
  const QString chosen = (co_await services.dialogs.show(choice)).toString();
  if (!self || chosen.isEmpty()) co_return;
  SaleReceiptInput input = saleReceiptInput(services.state, source);
  if (input.hasStamp && input.stamp.isNull()) {
    Task<QImage> fetching = fetchedStamp(services.state.stampImageNotifier.value().value_or(QString()), owner);
    input.stamp = co_await std::move(fetching);
    if (!self) co_return;
  }
  if (chosen == QStringLiteral("outpass")) {
    QPointer<OutPassDialog> details = new OutPassDialog(owner);
    const int answer = co_await services.dialogs.show(details.data());
    if (!self || !details) co_return;
    input.outPass = true;
    input.driverName = details->driverName();
    input.vehicleNumber = details->vehicleNumber();
    details->deleteLater();
    if (answer != QDialog::Accepted) co_return;
  }
  const ReceiptDocument document = SaleReceipts::document(input);
  const QImage image = renderReceipt(document);
  const QString label = input.outPass ? SaleReceiptTexts::kOutPass : SaleReceiptTexts::kReceipt;
  QPointer<ImagePreviewDialog> preview = new ImagePreviewDialog(label, image, owner);
  const int look = co_await services.dialogs.show(preview.data());
  if (preview) preview->deleteLater();
  if (!self || look != QDialog::Accepted) co_return;
  const bool saved = co_await saveJpegAs(services.dialogs, owner, image, document.fileBaseName);
  if (!self) co_return;
  services.snackBars.showMessage(saved ? SaleReceiptTexts::savedToFile(label) : SaleReceiptTexts::unableToSave(label));
}
