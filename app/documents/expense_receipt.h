#pragma once

// The receipt of one factory expense line, as a ReceiptDocument: the line's name (or "Expense
// Item"), its date and time in the receipt's own "dd/MM/yyyy HH:mm" form, its value, the total,
// and the file's base name, the same for every line of one sheet.

#include "base/date_time.h"
#include "documents/receipt_branding.h"
#include "documents/receipt_document.h"
#include "records/factory_expense.h"

struct ExpenseReceiptInput {
  // The lines printed (the sheet passes one).
  QList<ExpenseLine> lines;
  // The heading's date.
  DateTime date;
  QString sheetId;
  ReceiptBranding branding;
};

namespace ExpenseReceipts {

ReceiptDocument document(const ExpenseReceiptInput& input);
// "05/03/2025 14:07": the day and month zero-padded, the year as it is, the 24-hour time.
QString lineDateTime(const DateTime& value);

}  // namespace ExpenseReceipts
