#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class PdfFlow;
class QPainter;

// One cell of a document table: a text, or the picture that stands for it, or a painter of its
// own (a badge). The cell's content is centred vertically in its row.
struct PdfCell {
  QString text{};
  QFont font{};
  QColor color = Qt::black;
  Qt::Alignment align = Qt::AlignLeft;
  std::optional<QByteArray> png{};  // printed instead of the text, at most 12 pt high
  double padX = 4;
  double padY = 4;
  // A word wider than the cell sets the whole text smaller until it fits, instead of breaking
  // the word (headings, whose words must read whole).
  bool shrinkToFit = false;
  // Paints the content inside the padding; returns the height it needs for a width.
  std::function<void(QPainter&, const QRectF&)> paint{};
  std::function<double(double)> heightFor{};
};

struct PdfTableRow {
  QList<PdfCell> cells{};
  std::optional<QColor> background{};
};

// A table across the flow's width: columns by share, lines around and between every cell,
// rows that move whole to the next page when they do not fit (the heading row is not repeated).
struct PdfTable {
  QList<double> columnShares{};
  double lineWidth = 0.8;
  QColor lineColor{};
  QList<PdfTableRow> rows{};  // the heading row first

  void paint(PdfFlow& flow) const;
};
