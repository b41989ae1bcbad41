#pragma once

// The documents a page asks for in one call: the stamp loaded from where the settings keep it (a
// stamp that cannot be loaded is left out, never failing the document), then the document painted.

#include "async/task.h"
#include "documents/ledger_pdf.h"
#include "documents/stock_report_pdf.h"

#include <QByteArray>
#include <QString>
#include <optional>

class StampLoader;

Task<QByteArray> buildLedgerPdf(LedgerPdfRequest request, std::optional<QString> stampSource, StampLoader& stamps);
Task<QByteArray> buildStockReportPdf(StockReportPdfRequest request, std::optional<QString> stampSource,
                                     StampLoader& stamps);
