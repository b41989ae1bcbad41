/*
 * Gathers what a sale receipt prints into one input, then runs the dialogs around it: the user
 * picks the kind, the document is drawn from that input, and a preview offers to save it.
 */
#include "ui/sales/sale_receipt_flow.h"

#include "state/app_state.h"
#include "ui/kit/receipt_flow.h"
#include "ui/kit/receipt_texts.h"
#include "ui/sales/sale_receipt_texts.h"

#include <QPointer>

SaleReceiptInput saleReceiptInput(AppState& state, const SaleReceiptSource& source) {
  SaleReceiptInput input;
  input.sale = source.sale;
  input.lines = source.lines;
  input.customerName = source.customerName;
  input.date = source.date;
  const QString customerId = source.sale.customerId.value_or(QString());
  // The sale's own phone is only the starting value: the first stored customer with the same id
  // replaces it, even with an empty phone.
  input.phone = source.sale.phone;
  for (const Customer& customer : state.salesView.customers())
    if (customer.customerId == customerId) {
      input.phone = customer.phone;
      break;
    }
  input.customerBalance = state.customerPaymentOperations.computeCustomerBalance(customerId);
  input.settingTaxRegistrationNumber = state.settings.getTaxRegistrationNumber();
  const ReceiptBranding branding = receiptBranding(state);
  input.appName = branding.appName;
  input.hasStamp = branding.hasStamp;
  input.stamp = branding.stamp;
  input.urduFamilies = branding.urduFamilies;
  return input;
}

// The source is taken by value, so the coroutine keeps its own copy of the sale and lines while
// the dialogs are open.
Task<> offerSaleReceipt(QWidget* owner, PageServices services, SaleReceiptSource source) {
  QPointer<QWidget> self(owner);
  // Named before the awaits: GCC 12 destroys a temporary made inside a co_await expression twice.
  Task<std::optional<ReceiptChoice>> choosing = chooseReceiptKind(owner, services.dialogs, SaleReceiptTexts::kReceiptLine);
  const std::optional<ReceiptChoice> choice = co_await std::move(choosing);
  // The owner may be destroyed during the wait, so it is checked before it is used again below; no
  // choice also ends here, without a message.
  if (!self || !choice) co_return;
  // Built after the choice, so balance and settings are read at that moment, not when the flow
  // began.
  SaleReceiptInput input = saleReceiptInput(services.state, source);
  input.outPass = choice->outPass;
  input.driverName = choice->driverName;
  input.vehicleNumber = choice->vehicleNumber;
  const QString label = input.outPass ? ReceiptTexts::kOutPass : ReceiptTexts::kReceipt;
  ReceiptMessages messages{ReceiptTexts::savedToFile(label), ReceiptTexts::unableToSave(label)};
  Task<> saving = previewAndSaveReceipt(owner, services, SaleReceipts::document(input), label, std::move(messages));
  co_await std::move(saving);
}
