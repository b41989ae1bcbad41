#include "documents/pdf_table.h"

#include "documents/pdf_flow.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>
#include <numeric>

namespace {

constexpr double kPictureHeight = 12;

QSizeF pictureSize(const QImage& image, double innerWidth) {
  if (image.isNull() || image.height() == 0) return {0, 0};
  const double scale = std::min(kPictureHeight / image.height(), innerWidth / image.width());
  return {image.width() * scale, image.height() * scale};
}

// Words wrap at blanks; a single word wider than the cell breaks where it must rather than
// running into the next cell.
int wrapFlags(const PdfCell& cell, double innerWidth) {
  const QFontMetricsF metrics(cell.font);
  for (const QString& word : cell.text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
    if (metrics.horizontalAdvance(word) > innerWidth) return Qt::TextWrapAnywhere;
  return Qt::TextWordWrap;
}

double contentHeight(const PdfCell& cell, double innerWidth) {
  if (cell.heightFor) return cell.heightFor(innerWidth);
  if (cell.png) return pictureSize(QImage::fromData(*cell.png), innerWidth).height();
  const QFontMetricsF metrics(cell.font);
  return metrics.boundingRect(QRectF(0, 0, innerWidth, 1e6), int(cell.align) | wrapFlags(cell, innerWidth), cell.text)
      .height();
}

void paintContent(QPainter& painter, const PdfCell& cell, const QRectF& inner) {
  if (cell.paint) {
    cell.paint(painter, inner);
    return;
  }
  if (cell.png) {
    const QImage image = QImage::fromData(*cell.png);
    const QSizeF size = pictureSize(image, inner.width());
    const double x = cell.align & Qt::AlignRight ? inner.right() - size.width() : inner.left();
    painter.drawImage(QRectF(QPointF(x, inner.center().y() - size.height() / 2), size), image);
    return;
  }
  painter.setFont(cell.font);
  painter.setPen(cell.color);
  painter.drawText(inner, int(cell.align) | Qt::AlignVCenter | wrapFlags(cell, inner.width()), cell.text);
}

}  // namespace

void PdfTable::paint(PdfFlow& flow) const {
  const double total = std::accumulate(columnShares.begin(), columnShares.end(), 0.0);
  QList<double> widths;
  for (double share : columnShares) widths.append(total > 0 ? flow.contentWidth() * share / total : 0);
  QPainter& painter = flow.painter();
  for (const PdfTableRow& row : rows) {
    double height = 0;
    for (qsizetype c = 0; c < row.cells.size() && c < widths.size(); ++c) {
      const PdfCell& cell = row.cells[c];
      height = std::max(height, contentHeight(cell, std::max(0.0, widths[c] - 2 * cell.padX)) + 2 * cell.padY);
    }
    const QRectF area = flow.place(height);
    if (row.background) painter.fillRect(area, *row.background);
    double x = area.left();
    for (qsizetype c = 0; c < widths.size(); ++c) {
      const QRectF cellArea(x, area.top(), widths[c], height);
      if (c < row.cells.size()) {
        const PdfCell& cell = row.cells[c];
        paintContent(painter, cell, cellArea.adjusted(cell.padX, cell.padY, -cell.padX, -cell.padY));
      }
      x += widths[c];
    }
    // Lines around every cell of the row; rows meeting on one page share their line.
    painter.setPen(QPen(lineColor, lineWidth));
    painter.setBrush(Qt::NoBrush);
    x = area.left();
    for (double width : widths) {
      painter.drawRect(QRectF(x, area.top(), width, height));
      x += width;
    }
  }
}
