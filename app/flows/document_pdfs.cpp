/*
 * Builds two kinds of PDF along the same path: the stamp is awaited first, then the painting runs
 * on a worker. The paint closure owns its request, stamp and time, so the worker does not depend
 * on the coroutine's locals.
 */
#include "flows/document_pdfs.h"

#include "async/awaiters.h"
#include "base/date_time.h"
#include "remote/stamp_loader.h"

Task<QByteArray> buildLedgerPdf(LedgerPdfRequest request, std::optional<QString> stampSource, StampLoader& stamps,
                                QObject* context) {
  const std::optional<QByteArray> stamp = co_await stamps.load(stampSource, context);
  // The time is taken once the stamp has loaded, before the worker starts.
  auto paint = [request = std::move(request), stamp, now = DateTime::now()] {
    return renderLedgerPdf(request, stamp, now);
  };
  co_return co_await runOnWorker(std::move(paint), context);
}

Task<QByteArray> buildStockReportPdf(StockReportPdfRequest request, std::optional<QString> stampSource,
                                     StampLoader& stamps, QObject* context) {
  const std::optional<QByteArray> stamp = co_await stamps.load(stampSource, context);
  auto paint = [request = std::move(request), stamp, now = DateTime::now()] {
    return renderStockReportPdf(request, stamp, now);
  };
  co_return co_await runOnWorker(std::move(paint), context);
}
