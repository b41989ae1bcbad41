/*
 * Opens a PDF on an output device and stacks blocks down its pages. place and space move one
 * shared cursor, and finish closes the painter, which the destructor does if it is still open.
 */
#include "documents/pdf_flow.h"

#include <QPageLayout>
#include <QPageSize>

namespace {
constexpr double kPageWidth = 595.2756;
constexpr double kPageHeight = 841.8898;
}  // namespace

PdfFlow::PdfFlow(QIODevice& output, double margin)
    : writer_(&output), margin_(margin), width_(kPageWidth - 2 * margin), bottom_(kPageHeight - margin), y_(margin) {
  writer_.setResolution(72);
  writer_.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
  writer_.setCreator(QStringLiteral("Merovane"));
  painter_.begin(&writer_);
  painter_.setRenderHint(QPainter::Antialiasing);
}

PdfFlow::~PdfFlow() { finish(); }

QRectF PdfFlow::place(double height) {
  // The tiny tolerance keeps a block that exactly fills the page from moving on through rounding.
  if (!pageEmpty_ && y_ + height > bottom_ + 1e-6) {
    writer_.newPage();
    ++pages_;
    y_ = margin_;
  }
  const QRectF area(margin_, y_, width_, height);
  y_ += height;
  pageEmpty_ = false;
  return area;
}

void PdfFlow::space(double height) {
  if (y_ + height > bottom_) {
    y_ = bottom_;  // the next block starts a new page
    return;
  }
  y_ += height;
}

// The check makes a second call harmless.
void PdfFlow::finish() {
  if (painter_.isActive()) painter_.end();
}
