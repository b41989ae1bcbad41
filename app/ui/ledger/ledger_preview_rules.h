#pragma once

// What the ledger's two previews show above their pages: the count chip and the line of filters
// the document was made for.

#include "documents/ledger_pdf.h"
#include "documents/stock_report_pdf.h"

#include <QString>

namespace LedgerPreviewRules {
// "1 movement", "2 movements": `noun` as it reads for one, with an "s" for any other count.
QString countText(qsizetype count, const QString& noun);
// The view mode, the type, the item and party texts (as typed) and the dates, joined by " • ".
QString ledgerSummary(const LedgerPdfRequest& request);
// "Items", the item text and the dates, joined by " | ".
QString stockSummary(const StockReportPdfRequest& request);
}  // namespace LedgerPreviewRules
