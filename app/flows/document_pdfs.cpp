#include "flows/document_pdfs.h"

#include "base/date_time.h"
#include "remote/stamp_loader.h"

Task<QByteArray> buildLedgerPdf(LedgerPdfRequest request, std::optional<QString> stampSource, StampLoader& stamps) {
  const std::optional<QByteArray> stamp = co_await stamps.load(stampSource);
  co_return renderLedgerPdf(request, stamp, DateTime::now());
}

Task<QByteArray> buildStockReportPdf(StockReportPdfRequest request, std::optional<QString> stampSource,
                                     StampLoader& stamps) {
  const std::optional<QByteArray> stamp = co_await stamps.load(stampSource);
  co_return renderStockReportPdf(request, stamp, DateTime::now());
}
