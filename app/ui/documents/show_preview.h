#pragma once

// Shows a preview over every page of the window until its close control (or Back) takes it away.

class Navigator;
class PdfPreviewPage;

void showPreview(Navigator& navigator, PdfPreviewPage* preview);
