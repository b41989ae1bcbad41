/*
 * Connects the close signal before spawning the overlay's task; the navigator is the connection's
 * context, so the connection ends with it.
 */
#include "ui/documents/show_preview.h"

#include "async/spawn.h"
#include "ui/documents/pdf_preview_page.h"
#include "ui/kit/navigator.h"

void showPreview(Navigator& navigator, PdfPreviewPage* preview) {
  QObject::connect(preview, &PdfPreviewPage::closeRequested, &navigator,
                   [&navigator, preview] { navigator.closeOverlay(preview); });
  spawn(navigator.showOverlay(preview));
}
