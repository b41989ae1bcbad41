#pragma once

// The ledger page's two previews: the ledger report and the stock report. Each makes its document
// with the business name, the stamp and the Urdu fonts as they are when it asks (on opening, and
// again for each print and save), from the rows and filters it was opened with.

#include "documents/ledger_pdf.h"
#include "documents/stock_report_pdf.h"
#include "ui/kit/page_services.h"

class PdfPreviewPage;

PdfPreviewPage* ledgerReportPreview(LedgerPdfRequest request, PageServices services);
PdfPreviewPage* stockReportPreview(StockReportPdfRequest request, PageServices services);
