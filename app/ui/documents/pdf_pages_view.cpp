/*
 * Lays a PDF's pages out in one scrolled column and paints the ones in view. setDocument opens the
 * bytes and records each page's size in points; layOutPages turns these into top positions and a
 * scroll range for the current width. paintEvent finds the visible pages from those positions and
 * takes their pictures from pageImage, which renders on a cache miss. renderAll stands apart from
 * this state and opens a document of its own.
 */
#include "ui/documents/pdf_pages_view.h"

#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QPdfDocument>
#include <algorithm>

namespace {

constexpr int kPageGap = theme_metrics::kSpaceXLarge;
// PDF page sizes are measured in points, 72 to the inch.
constexpr double kPointsPerInch = 72.0;

// The document read from `source` (kept open while the document lives); null when it is no PDF.
std::unique_ptr<QPdfDocument> readPdf(QBuffer& source) {
  source.open(QIODevice::ReadOnly);
  auto document = std::make_unique<QPdfDocument>();
  document->load(&source);
  if (document->status() != QPdfDocument::Status::Ready || document->pageCount() < 1) return nullptr;
  return document;
}

// The page on white at `size` pixels: the renderer leaves what the page does not paint clear.
QImage renderSheet(QPdfDocument& document, int page, QSize size) {
  QImage sheet(size, QImage::Format_RGB32);
  sheet.fill(Qt::white);
  QPainter painter(&sheet);
  painter.drawImage(0, 0, document.render(page, size));
  return sheet;
}

// A page of 612 x 792 points at 300 dots per inch gives 2550 x 3300 pixels. The floor of 1 x 1
// keeps a tiny page from asking for an empty image.
QSize pixelsAt(const QSizeF& points, double dotsPerInch) {
  return (points * dotsPerInch / kPointsPerInch).toSize().expandedTo(QSize(1, 1));
}

}  // namespace

PdfPagesView::PdfPagesView(QWidget* parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setFrameShape(QFrame::NoFrame);
  viewport()->setAutoFillBackground(false);
  verticalScrollBar()->setSingleStep(40);
}

// Defined here because the unique_ptr's deleter needs the full QPdfDocument, which the header only
// declares.
PdfPagesView::~PdfPagesView() = default;

bool PdfPagesView::setDocument(const QByteArray& pdf) {
  // The order matters: the cache is keyed by page number alone, so old pictures must go; the
  // document goes before the buffer it reads from; and the buffer must be closed, since QBuffer
  // ignores setBuffer while open.
  rendered_.clear();
  pageSizes_.clear();
  document_.reset();
  source_.close();
  pdf_ = pdf;
  source_.setBuffer(&pdf_);
  document_ = readPdf(source_);
  if (!document_) {
    layOutPages();
    return false;
  }
  for (int page = 0; page < document_->pageCount(); ++page) pageSizes_.append(document_->pagePointSize(page));
  layOutPages();
  verticalScrollBar()->setValue(0);
  viewport()->update();
  return true;
}

void PdfPagesView::layOutPages() {
  const int width = std::min(kMostPageWidth, std::max(1, viewport()->width() - 2 * kPageGap));
  // Held pictures were rendered for the old width. A change of height alone keeps them.
  if (width != pageWidth_) rendered_.clear();
  pageWidth_ = width;
  pageTops_.clear();
  int top = kPageGap;
  for (const QSizeF& size : std::as_const(pageSizes_)) {
    pageTops_.append(top);
    // At width 800, a page of 612 x 792 points is 1035 pixels high. pageRect repeats this formula,
    // and the two must agree or sheets would drift from their tops.
    top += int(width * size.height() / std::max(1.0, size.width())) + kPageGap;
  }
  verticalScrollBar()->setPageStep(viewport()->height());
  verticalScrollBar()->setRange(0, std::max(0, top - viewport()->height()));
}

QRect PdfPagesView::pageRect(int page) const {
  const QSizeF& size = pageSizes_[page];
  const int height = int(pageWidth_ * size.height() / std::max(1.0, size.width()));
  // Centres the column; the result is in viewport coordinates, so a page scrolled past has a
  // negative top.
  const int left = (viewport()->width() - pageWidth_) / 2;
  return {left, pageTops_[page] - verticalScrollBar()->value(), pageWidth_, height};
}

QImage PdfPagesView::pageImage(int page) {
  if (!document_ || page < 0 || page >= pageCount()) return {};
  if (const QImage* held = rendered_.object(page)) return *held;
  const double scale = devicePixelRatioF();
  // Chosen so that the page's width comes out at pageWidth_ device pixels times the scale: 612
  // points shown at 800 need about 94 dots per inch, or twice that at scale 2.
  const double dotsPerInch = kPointsPerInch * pageWidth_ * scale / std::max(1.0, pageSizes_[page].width());
  QImage image = renderSheet(*document_, page, pixelsAt(pageSizes_[page], dotsPerInch));
  image.setDevicePixelRatio(scale);
  // The cache owns the inserted copy and may delete it on a later insert, so callers get a QImage
  // by value, which shares the pixels.
  rendered_.insert(page, new QImage(image));
  return image;
}

QList<QImage> PdfPagesView::renderAll(const QByteArray& pdf, double dotsPerInch) {
  QList<QImage> pages;
  // The bytes and buffer are declared before the document, so they are destroyed after it.
  QByteArray bytes = pdf;
  QBuffer source(&bytes);
  const std::unique_ptr<QPdfDocument> document = readPdf(source);
  if (!document) return pages;
  for (int page = 0; page < document->pageCount(); ++page)
    pages.append(renderSheet(*document, page, pixelsAt(document->pagePointSize(page), dotsPerInch)));
  return pages;
}

void PdfPagesView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  painter.fillRect(event->rect(), QColor::fromRgba(theme_colors::kPageBackground));
  if (pageTops_.isEmpty()) return;
  const int top = verticalScrollBar()->value();
  // The first page whose bottom reaches the view's top, then every page down to its bottom.
  int page = int(std::upper_bound(pageTops_.cbegin(), pageTops_.cend(), top) - pageTops_.cbegin()) - 1;
  // With tops 10, 1000 and 2000, a scroll value of 1500 starts at page 1; a value of 5 gives -1,
  // raised to 0.
  for (page = std::max(0, page); page < pageCount(); ++page) {
    const QRect sheet = pageRect(page);
    if (sheet.top() > viewport()->height()) break;
    // The starting page can lie wholly above the view when the view's top falls in the gap below
    // it.
    if (sheet.bottom() < 0) continue;
    painter.fillRect(sheet.adjusted(1, 2, 1, 2), QColor::fromRgba(theme_colors::kCardShadow));
    painter.fillRect(sheet, QColor::fromRgba(theme_colors::kSurface));
    const QImage image = pageImage(page);
    if (!image.isNull()) painter.drawImage(sheet, image);
  }
}

void PdfPagesView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  layOutPages();
}
