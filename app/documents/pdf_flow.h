#pragma once

#include <QPainter>
#include <QPdfWriter>
#include <QRectF>
#include <memory>

class QIODevice;

// One column of blocks flowing down A4 portrait pages (595.2756 × 841.8898 pt) with the same
// margin on every side. Painting is in points: the writer's resolution is 72 dots per inch.
// A block that does not fit below what the page holds starts a new page; nothing repeats on
// the new page (no running header, footer or page number).
class PdfFlow {
public:
  PdfFlow(QIODevice& output, double margin);
  ~PdfFlow();
  PdfFlow(const PdfFlow&) = delete;
  PdfFlow& operator=(const PdfFlow&) = delete;

  double contentWidth() const { return width_; }
  QPainter& painter() { return painter_; }

  // The area of a block `height` high, below the blocks placed so far, on a new page when it
  // does not fit on this one (a block taller than a whole page starts its own page and is cut
  // at the bottom margin).
  QRectF place(double height);
  // Empty space; at the bottom of a page it ends the page instead.
  void space(double height);
  int pageCount() const { return pages_; }
  // Ends the document; the output then holds the whole PDF.
  void finish();

private:
  QPdfWriter writer_;
  QPainter painter_;
  double margin_;
  double width_;
  double bottom_;
  double y_;
  int pages_ = 1;
  bool pageEmpty_ = true;
};
