/*
 * Turns a single expense line into a receipt document with branding from the app state, then hands
 * it to the shared preview-and-save flow together with its success and failure messages.
 */
#include "ui/expenses/expense_receipt_flow.h"

#include "ui/kit/receipt_flow.h"
#include "ui/kit/receipt_texts.h"

Task<> offerExpenseReceipt(QWidget* owner, PageServices services, ExpenseLine line, QString sheetId) {
  ExpenseReceiptInput input;
  // The date is copied out first, because the next statement moves the line away.
  input.date = line.dateTime;
  input.lines = {std::move(line)};
  input.sheetId = std::move(sheetId);
  input.branding = receiptBranding(services.state);
  const QString named = ReceiptTexts::kReceipt.toLower();
  ReceiptMessages messages{ReceiptTexts::savedToFile(ReceiptTexts::kReceipt), ReceiptTexts::unableToSave(named)};
  // Named before the await: GCC 12 destroys a temporary made inside a co_await expression twice.
  Task<> saving =
      previewAndSaveReceipt(owner, services, ExpenseReceipts::document(input), ReceiptTexts::kReceipt, std::move(messages));
  co_await std::move(saving);
}
