#pragma once

// "Generate Receipt" of an expense row: the receipt of that one line, drawn from the row as it
// stands on the screen (saved or not), a last look with Save and Cancel, and the JPEG saved where
// the user chooses; "Receipt saved to file" or "Unable to save receipt" after a Save, nothing
// after a Cancel. Nothing of it is stored.

#ifndef Q_MOC_RUN
#include "async/task.h"
#endif
#include "documents/expense_receipt.h"
#include "ui/kit/page_services.h"

class QWidget;

// `sheetId` names the sheet: every line of one sheet is offered under the same file name.
Task<> offerExpenseReceipt(QWidget* owner, PageServices services, ExpenseLine line, QString sheetId);
