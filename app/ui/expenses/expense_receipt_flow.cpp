#include "ui/expenses/expense_receipt_flow.h"

#include "ui/kit/receipt_flow.h"
#include "ui/kit/receipt_texts.h"

Task<> offerExpenseReceipt(QWidget* owner, PageServices services, ExpenseLine line, QString sheetId) {
  ExpenseReceiptInput input;
  input.date = line.dateTime;
  input.lines = {std::move(line)};
  input.sheetId = std::move(sheetId);
  input.branding = receiptBranding(services.state);
  const QString named = ReceiptTexts::kReceipt.toLower();
  co_await previewAndSaveReceipt(owner, services, ExpenseReceipts::document(input), ReceiptTexts::kReceipt,
                                 {ReceiptTexts::savedToFile(ReceiptTexts::kReceipt), ReceiptTexts::unableToSave(named)});
}
