#pragma once

// The documents a page asks for in one call: the stamp loaded from where the settings keep it (a
// stamp that cannot be loaded is left out, never failing the document), then the document painted
// on a worker thread: a full-period report of a large shop takes seconds to paint, and the window
// must go on meanwhile. `context` (may be null) abandons the work when it is destroyed first, as
// a preview closed before its document is ready (async/awaiters.h).

#include "async/task.h"
#include "documents/ledger_pdf.h"
#include "documents/stock_report_pdf.h"

#include <QByteArray>
#include <QString>
#include <optional>

class QObject;
class StampLoader;

Task<QByteArray> buildLedgerPdf(LedgerPdfRequest request, std::optional<QString> stampSource, StampLoader& stamps,
                                QObject* context);
Task<QByteArray> buildStockReportPdf(StockReportPdfRequest request, std::optional<QString> stampSource,
                                     StampLoader& stamps, QObject* context);
