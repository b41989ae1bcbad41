/*
 * Opens a preview whose document is built on demand: the title, count and filter line are fixed at
 * once, while the PDF comes from a closure the preview calls. That closure holds the rows and
 * filters and a pointer to the application state, and goes through `makeReport`, which reads the
 * current name, fonts and stamp before painting.
 */
#include "ui/ledger/ledger_previews.h"

#include "flows/document_pdfs.h"
#include "remote/stamp_loader.h"
#include "state/app_state.h"
#include "ui/documents/pdf_preview_page.h"
#include "ui/kit/font_settings.h"
#include "ui/ledger/ledger_preview_rules.h"
#include "ui/ledger/ledger_texts.h"

#include <QNetworkAccessManager>

namespace {

// Either report's request, completed with the business name and the Urdu fonts as they are now,
// made by `build` with the stamp fetched through `network` (the preview's: closing the preview
// drops a stamp still being fetched and a document still being painted).
template <class Request>
Task<QByteArray> makeReport(Request request, AppState* state, QNetworkAccessManager* network,
                            Task<QByteArray> (*build)(Request, std::optional<QString>, StampLoader&, QObject*)) {
  request.appName = state->appNameNotifier.value();
  request.urduFamilies = urduCanvasFallback(state->fontSettingsNotifier.value().urdu);
  // `build` takes the loader by reference, so it must live until the task ends. Awaiting the task
  // here, instead of returning it, keeps this coroutine's frame and the loader in it alive that
  // long.
  StampLoader stamps(*network);
  Task<QByteArray> making = build(std::move(request), state->stampImageNotifier.value(), stamps, network);
  co_return co_await std::move(making);
}

PdfPreviewPage* previewWithNetwork(PdfPreviewSpec spec, PageServices services,
                                   const std::function<Task<QByteArray>(QNetworkAccessManager*)>& make) {
  auto* network = new QNetworkAccessManager;
  // The manager is made before the preview because this closure needs it and the spec is moved
  // into the constructor. `make` is copied into the closure, since it is called after this
  // function has returned.
  spec.build = [network, make] { return make(network); };
  auto* preview = new PdfPreviewPage(std::move(spec), services.dialogs, services.snackBars);
  // From here the preview owns the manager and deletes it with itself.
  network->setParent(preview);
  return preview;
}

}  // namespace

PdfPreviewPage* ledgerReportPreview(LedgerPdfRequest request, PageServices services) {
  // The spec reads the rows and filters, so it must be filled before the request is moved into the
  // closure below.
  PdfPreviewSpec spec{.title = LedgerTexts::kLedgerReport,
                      .countText = LedgerPreviewRules::countText(request.rows.size(), LedgerTexts::kMovement),
                      .summary = LedgerPreviewRules::ledgerSummary(request),
                      .fileName = LedgerTexts::kLedgerReportFile,
                      .busyText = LedgerTexts::kGeneratingReport};
  AppState* state = &services.state;
  return previewWithNetwork(std::move(spec), services, [request = std::move(request), state](auto* network) {
    // The captured request is passed as a copy, so a later print or save builds from the same
    // rows. Only a pointer to the state is held: the state must outlive the preview.
    return makeReport(request, state, network, &buildLedgerPdf);
  });
}

PdfPreviewPage* stockReportPreview(StockReportPdfRequest request, PageServices services) {
  PdfPreviewSpec spec{.title = LedgerTexts::kStockReport,
                      .countText = LedgerPreviewRules::countText(request.rows.size(), LedgerTexts::kItem),
                      .summary = LedgerPreviewRules::stockSummary(request),
                      .fileName = LedgerTexts::kStockReportFile};
  AppState* state = &services.state;
  return previewWithNetwork(std::move(spec), services, [request = std::move(request), state](auto* network) {
    // The builder passed here also fixes the request type that `makeReport` is instantiated with.
    return makeReport(request, state, network, &buildStockReportPdf);
  });
}
