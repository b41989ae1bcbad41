/*
 * Turns one purchase row into a receipt or out pass: the user's choice is awaited first, then the
 * printed data is gathered from the state, the choice is laid over it, and the finished document
 * goes to the preview and save step.
 */
#include "ui/purchases/purchase_receipt_flow.h"

#include "state/app_state.h"
#include "ui/kit/receipt_flow.h"
#include "ui/kit/receipt_texts.h"

#include <QPointer>

namespace {

const QString kPurchaseReceiptLine = QStringLiteral("View standard purchase receipt");

}  // namespace

PurchaseReceiptInput purchaseReceiptInput(AppState& state, const Purchase& purchase, const PurchaseLine& line) {
  PurchaseReceiptInput input;
  input.purchase = purchase;
  input.line = line;
  input.date = line.dateTime;
  // An id of only spaces counts as no party: the lookup is skipped and the phone keeps its
  // default.
  const QString partyId = purchase.partyId.trimmed();
  if (const Party* party = partyId.isEmpty() ? nullptr : state.purchasesView.liveParty(partyId))
    input.phone = party->phone;
  input.pendingBalance = state.partyBalanceBook.partyBalance(purchase.partyId);
  input.branding = receiptBranding(state);
  return input;
}

// Purchase and line are taken by value, so the coroutine's own copies outlast the caller's across
// the awaits.
Task<> offerPurchaseReceipt(QWidget* owner, PageServices services, Purchase purchase, PurchaseLine line) {
  QPointer<QWidget> self(owner);
  // Named before the awaits: GCC 12 destroys a temporary made inside a co_await expression twice.
  Task<std::optional<ReceiptChoice>> choosing = chooseReceiptKind(owner, services.dialogs, kPurchaseReceiptLine);
  const std::optional<ReceiptChoice> choice = co_await std::move(choosing);
  // The owner can be destroyed during the wait, which nulls `self`; the raw pointer is used again
  // only past this check.
  if (!self || !choice) co_return;
  // Gathered after the choice, so balance and branding are read once the wait is over.
  PurchaseReceiptInput input = purchaseReceiptInput(services.state, purchase, line);
  input.outPass = choice->outPass;
  input.driverName = choice->driverName;
  input.vehicleNumber = choice->vehicleNumber;
  const QString label = input.outPass ? ReceiptTexts::kOutPass : ReceiptTexts::kReceipt;
  // The purchase's messages name the document in lower case: "Unable to save out pass".
  const QString named = label.toLower();
  ReceiptMessages messages{ReceiptTexts::savedToFile(label), ReceiptTexts::unableToSave(named)};
  Task<> saving = previewAndSaveReceipt(owner, services, PurchaseReceipts::document(input), label, std::move(messages));
  co_await std::move(saving);
}
