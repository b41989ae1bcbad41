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

double widestWordWidth(const QFontMetricsF& metrics, const QString& text) {
  double widest = 0;
  for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
    widest = std::max(widest, metrics.horizontalAdvance(word));
  return widest;
}

// How a cell's text is set in its width: the font, and whether a word must break.
struct PdfCellText {
  QFont font;
  int wrap = Qt::TextWordWrap;
};

// Words wrap at blanks; a single word wider than the cell breaks where it must rather than
// running into the next cell. A shrinking cell is set smaller instead, measured in the units the
// page is painted in (`device`), down to a readable size below which its word breaks after all.
PdfCellText cellTextOf(const PdfCell& cell, double innerWidth, const QPaintDevice* device) {
  if (!cell.shrinkToFit)
    return {cell.font, widestWordWidth(QFontMetricsF(cell.font), cell.text) > innerWidth ? Qt::TextWrapAnywhere
                                                                                     : Qt::TextWordWrap};
  constexpr double kSmallestPointSize = 6;
  QFont font = cell.font;
  const double widest = widestWordWidth(QFontMetricsF(font, device), cell.text);
  if (widest <= innerWidth || widest <= 0) return {font};
  // Measured widths do not scale exactly with the size: step down until the words fit.
  double size = std::max(kSmallestPointSize, font.pointSizeF() * innerWidth / widest);
  font.setPointSizeF(size);
  while (size > kSmallestPointSize && widestWordWidth(QFontMetricsF(font, device), cell.text) > innerWidth) {
    size = std::max(kSmallestPointSize, size - 0.25);
    font.setPointSizeF(size);
  }
  const bool fits = widestWordWidth(QFontMetricsF(font, device), cell.text) <= innerWidth;
  return {font, fits ? Qt::TextWordWrap : Qt::TextWrapAnywhere};
}

double contentHeight(const PdfCell& cell, double innerWidth, const QPaintDevice* device) {
  if (cell.heightFor) return cell.heightFor(innerWidth);
  if (cell.png) return pictureSize(QImage::fromData(*cell.png), innerWidth).height();
  const PdfCellText text = cellTextOf(cell, innerWidth, device);
  return QFontMetricsF(text.font)
      .boundingRect(QRectF(0, 0, innerWidth, 1e6), int(cell.align) | text.wrap, cell.text)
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
  const PdfCellText text = cellTextOf(cell, inner.width(), painter.device());
  painter.setFont(text.font);
  painter.setPen(cell.color);
  painter.drawText(inner, int(cell.align) | Qt::AlignVCenter | text.wrap, cell.text);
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
      height = std::max(height, contentHeight(cell, std::max(0.0, widths[c] - 2 * cell.padX), painter.device()) + 2 * cell.padY);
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
