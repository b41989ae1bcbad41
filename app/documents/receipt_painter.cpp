/*
 * Draws a receipt document as an image. One walk goes down the document from the business's name
 * to the foot row; each section starts at the shared y_ and moves it past itself. receiptHeight
 * runs the walk without a painter to learn the height, then renderReceipt sizes the image by it,
 * paints the card and frame, and runs a fresh walk that paints. Positions are in logical pixels,
 * which the painter's scale turns into image pixels.
 */
#include "documents/receipt_painter.h"

#include "documents/document_fonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kReceiptOuterMargin = 12;
constexpr double kReceiptCellPadding = 6;
constexpr double kReceiptBalanceBoxWidth = 118;
constexpr double kReceiptStampSide = 85;
constexpr double kReceiptMissingStampSide = 72;
constexpr QRgb kReceiptFrameBorder = 0xFFDADADA;
constexpr QRgb kReceiptNearBlack = 0xFF212121;
constexpr QRgb kReceiptGreyText = 0xFF757575;
constexpr QRgb kReceiptTableBorder = 0xFFBDBDBD;
constexpr QRgb kReceiptHeaderFill = 0xFFEEEEEE;
constexpr QRgb kReceiptBalanceFill = 0xFFECEFF1;
constexpr QRgb kReceiptOwed = 0xFFE64A19;
constexpr QRgb kReceiptPaleOrange = 0xFFFFF3E0;
constexpr QRgb kReceiptOrangeBorder = 0xFFFFB74D;
constexpr QRgb kReceiptDarkOrange = 0xFFE65100;

// The document's font at a pixel size, falling back on the Urdu families for that script.
QFont receiptFont(const ReceiptDocument& doc, int pixelSize, QFont::Weight weight) {
  // The size given here does not last: setPixelSize below replaces it. Sizes in pixels keep the
  // text in step with the layout, whatever the resolution of the device.
  QFont font = documentFont(10);
  font.setFamilies(QStringList{font.family()} + doc.urduFamilies);
  font.setPixelSize(pixelSize);
  font.setWeight(weight);
  return font;
}

// The text broken into at most `maxLines` lines of `width`, the last one cut with "…".
QStringList wrappedLines(const QFont& font, const QString& text, double width, int maxLines) {
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  QStringList lines;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    // The last allowed line takes all the text that is left, not just what the layout put on it,
    // so the cut shows as "…" instead of words vanishing. With maxLines 1 this happens on the
    // first line.
    if (int(lines.size()) == maxLines - 1) {
      lines << QFontMetricsF(font).elidedText(text.mid(line.textStart()), Qt::ElideRight, width);
      break;
    }
    // Trimming drops the blank at which the line was broken.
    lines << text.mid(line.textStart(), line.textLength()).trimmed();
  }
  layout.endLayout();
  // Callers count the entries to get a height, so an empty text still takes up one line.
  if (lines.isEmpty()) lines << QString();
  return lines;
}

// A cell's font, smaller when a word of the text (a figure, mostly) would not fit the cell's
// width: a figure broken over two lines misreads, so it is shrunk instead, down to 8 pixels.
QFont fittedCellFont(const QFont& font, const QString& text, double width) {
  // Only single words are measured, because a text of several words can wrap at its blanks. A word
  // still too wide at 8 pixels is left for wrappedLines to break.
  const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  const auto widestWord = [&words](const QFont& candidate) {
    double widest = 0;
    for (const QString& word : words) widest = std::max(widest, QFontMetricsF(candidate).horizontalAdvance(word));
    return widest;
  };
  QFont fitted = font;
  while (fitted.pixelSize() > 8 && widestWord(fitted) > width) fitted.setPixelSize(fitted.pixelSize() - 1);
  return fitted;
}

// Walks the document top to bottom; paints when given a painter, and in any case answers the
// height it needs. Measuring and painting are the one walk, so they cannot disagree.
class ReceiptWalk {
public:
  // With a padding of 40 the content starts 52 from the left edge and is 104 narrower than the
  // receipt; an out pass's 24 gives 36 and 72. The document is held by reference and must outlive
  // the walk.
  ReceiptWalk(const ReceiptDocument& doc, QPainter* painter) : doc_(doc), p_(painter) {
    left_ = kReceiptOuterMargin + doc.padding;
    width_ = kReceiptWidth - 2 * (kReceiptOuterMargin + doc.padding);
  }

  // Returns the full height, with the padding and margin below the content equal to those above
  // it. The gaps between sections are added here, so a section that is left out takes its gap with
  // it.
  double run() {
    y_ = kReceiptOuterMargin + doc_.padding;
    if (!doc_.appName.isEmpty()) {
      const QFont font = receiptFont(doc_, 22, QFont::Bold);
      const QStringList lines = wrappedLines(font, doc_.appName, width_, 2);
      for (const QString& line : lines) text(QRectF(left_, y_, width_, lineHeight(font)), line, font, kReceiptNearBlack, Qt::AlignHCenter);
      y_ += lines.size() * lineHeight(font) + 12;
    }
    headingRow();
    divider(24);
    if (doc_.driverLine || doc_.vehicleLine) {
      outPassBox();
      divider(20);
    }
    // An expense receipt names no party: its table follows the heading.
    if (!doc_.partyName.isEmpty() || !doc_.balanceCaption.isEmpty()) {
      customerRow();
      y_ += 16;
    }
    table();
    y_ += 16;
    totals();
    y_ += 60;
    footRow();
    return y_ + doc_.padding + kReceiptOuterMargin;
  }

private:
  // Rounded up, so a line's box is never lower than the font needs.
  static double lineHeight(const QFont& font) { return std::ceil(QFontMetricsF(font).height()); }

  // Does nothing while measuring, so sections may call it without checking for a painter, but they
  // must move y_ themselves. A value wider than its box is cut with "…", the last resort after any
  // wrapping or shrinking.
  void text(const QRectF& box, const QString& value, const QFont& font, QRgb colour, Qt::Alignment align = Qt::AlignLeft) {
    if (!p_) return;
    p_->setFont(font);
    p_->setPen(QColor::fromRgba(colour));
    p_->drawText(box, int(align | Qt::AlignVCenter),
                 QFontMetricsF(font).elidedText(value, Qt::ElideRight, box.width()));
  }

  // The line lies in the middle of the given height: for 24 it starts 11.25 down and is 1.5 thick.
  // y_ moves on whether or not anything is painted.
  void divider(double height) {
    if (p_) p_->fillRect(QRectF(left_, y_ + height / 2 - 0.75, width_, 1.5), QColor::fromRgba(kReceiptFrameBorder));
    y_ += height;
  }

  // The lines at the right are measured first, and the heading wraps in what they leave, less a
  // gap of 8. The lower of the two blocks is centred against the higher one.
  void headingRow() {
    const QFont title = receiptFont(doc_, 22, QFont::Bold);
    const QFont small = receiptFont(doc_, 12, QFont::Normal);
    double rightWidth = 0;
    for (const QString& line : doc_.headingLines)
      rightWidth = std::max(rightWidth, QFontMetricsF(small).horizontalAdvance(line) + 1);
    // The cap leaves the heading at least 40% of the width, less the gap; a longer line at the
    // right is then cut by text().
    rightWidth = std::min(rightWidth, width_ * 0.6);
    const double rightHeight = double(doc_.headingLines.size()) * lineHeight(small);
    // A heading may name its own line breaks ("Purchase\nReceipt"); a long one wraps, two lines at most.
    QStringList headingLines;
    for (const QString& part : doc_.heading.split(QLatin1Char('\n')))
      headingLines << wrappedLines(title, part, width_ - rightWidth - 8, 2);
    // Each part may wrap to two lines by itself, so a heading of two long parts can come to four;
    // the rest is dropped here.
    headingLines = headingLines.mid(0, 2);
    const double headingHeight = double(headingLines.size()) * lineHeight(title);
    const double height = std::max(headingHeight, rightHeight);
    double headingTop = y_ + (height - headingHeight) / 2;
    for (const QString& line : headingLines) {
      text(QRectF(left_, headingTop, width_ - rightWidth - 8, lineHeight(title)), line, title, doc_.accent);
      headingTop += lineHeight(title);
    }
    double lineTop = y_ + (height - rightHeight) / 2;
    for (const QString& line : doc_.headingLines) {
      text(QRectF(left_ + width_ - rightWidth, lineTop, rightWidth, lineHeight(small)), line, small, kReceiptNearBlack,
           Qt::AlignRight);
      lineTop += lineHeight(small);
    }
    y_ += height;
  }

  void outPassBox() {
    const QFont font = receiptFont(doc_, 14, QFont::DemiBold);
    const double line = lineHeight(font);
    // Two lines, 6 between them and 10 above and below: 60 high for a line of 17. Room for both
    // lines is kept even when only one of them is set.
    const QRectF box(left_, y_, width_, 2 * line + 6 + 2 * 10);
    if (p_) {
      p_->setPen(QPen(QColor::fromRgba(kReceiptOrangeBorder), 1));
      p_->setBrush(QColor::fromRgba(kReceiptPaleOrange));
      p_->drawRoundedRect(box, 8, 8);
    }
    text(QRectF(left_ + 12, y_ + 10, width_ - 24, line), doc_.driverLine.value_or(QString()), font, kReceiptDarkOrange);
    text(QRectF(left_ + 12, y_ + 10 + line + 6, width_ - 24, line), doc_.vehicleLine.value_or(QString()), font,
         kReceiptDarkOrange);
    y_ += box.height();
  }

  // The name and phone stand at the left and the balance box at the right, 12 apart. Both start at
  // y_, and the taller one decides how far the row reaches.
  void customerRow() {
    const QFont name = receiptFont(doc_, 16, QFont::Medium);
    const QFont small = receiptFont(doc_, 12, QFont::Normal);
    const QFont caption = receiptFont(doc_, 10, QFont::Normal);
    QFont figure = receiptFont(doc_, 16, QFont::Bold);
    const double leftWidth = width_ - kReceiptBalanceBoxWidth - 12;
    const QStringList nameLines = wrappedLines(name, doc_.partyName, leftWidth, 2);
    double leftHeight = nameLines.size() * lineHeight(name);
    if (!doc_.phoneLine.isEmpty()) leftHeight += 2 + lineHeight(small);
    // The figure shrinks until it fits its box.
    const double inner = kReceiptBalanceBoxWidth - 16;
    // Below 9 pixels the figure is not shrunk further, and text() cuts it instead.
    while (figure.pixelSize() > 9 && QFontMetricsF(figure).horizontalAdvance(doc_.balanceText) > inner)
      figure.setPixelSize(figure.pixelSize() - 1);
    // Measured after the shrinking, since the box's height follows the figure's final size.
    const double boxHeight = 8 + lineHeight(caption) + 2 + lineHeight(figure) + 8;
    const double height = std::max(leftHeight, boxHeight);
    double top = y_;
    for (const QString& line : nameLines) {
      text(QRectF(left_, top, leftWidth, lineHeight(name)), line, name, kReceiptNearBlack);
      top += lineHeight(name);
    }
    if (!doc_.phoneLine.isEmpty()) text(QRectF(left_, top + 2, leftWidth, lineHeight(small)), doc_.phoneLine, small, kReceiptGreyText);
    const QRectF box(left_ + width_ - kReceiptBalanceBoxWidth, y_, kReceiptBalanceBoxWidth, boxHeight);
    if (p_) {
      p_->setPen(Qt::NoPen);
      p_->setBrush(QColor::fromRgba(kReceiptBalanceFill));
      p_->drawRoundedRect(box, 8, 8);
    }
    text(QRectF(box.left() + 8, box.top() + 8, inner, lineHeight(caption)), doc_.balanceCaption, caption, kReceiptGreyText);
    text(QRectF(box.left() + 8, box.top() + 8 + lineHeight(caption) + 2, inner, lineHeight(figure)), doc_.balanceText,
         figure, doc_.balanceOwed ? kReceiptOwed : doc_.settledColour);
    y_ += height;
  }

  void table() {
    const QFont head = receiptFont(doc_, 11, QFont::Bold);
    const QFont body = receiptFont(doc_, 11, QFont::Normal);
    double shares = 0;
    for (const ReceiptColumn& column : doc_.columns) shares += column.share;
    QList<double> widths;
    // Shares are relative and need not add up to 1: with 1.1 out of a total of 4.5, a column gets
    // about 24% of the width. The lower bound avoids a division by zero when all shares are zero.
    for (const ReceiptColumn& column : doc_.columns) widths << width_ * column.share / std::max(shares, 1e-9);
    // Works in two passes: the first picks each cell's font and wraps its text to find the largest
    // line count, and the second paints, because every cell is drawn at the row's common height.
    // The columns decide how many cells there are: a missing cell counts as empty and surplus ones
    // are ignored.
    const auto row = [&](const QStringList& cells, const QFont& font, int maxLines, bool header) {
      QList<QStringList> wrapped;
      QList<QFont> fonts;
      int lines = 1;
      for (int c = 0; c < int(widths.size()); ++c) {
        fonts << fittedCellFont(font, cells.value(c), widths[c] - 2 * kReceiptCellPadding);
        wrapped << wrappedLines(fonts.last(), cells.value(c), widths[c] - 2 * kReceiptCellPadding, maxLines);
        lines = std::max(lines, int(wrapped.last().size()));
      }
      // Uses the row's own font, not the shrunken ones, so lines in neighbouring cells stay level.
      // Two lines of 14 make a row of 40.
      const double height = lines * lineHeight(font) + 2 * kReceiptCellPadding;
      double x = left_;
      for (int c = 0; c < int(widths.size()); ++c) {
        const QRectF cell(x, y_, widths[c], height);
        if (p_) {
          if (header) p_->fillRect(cell, QColor::fromRgba(kReceiptHeaderFill));
          p_->setPen(QPen(QColor::fromRgba(kReceiptTableBorder), 0.8));
          p_->setBrush(Qt::NoBrush);
          p_->drawRect(cell);
        }
        double top = y_ + kReceiptCellPadding;
        for (const QString& line : wrapped[c]) {
          text(QRectF(x + kReceiptCellPadding, top, widths[c] - 2 * kReceiptCellPadding, lineHeight(font)), line,
               fonts[c], kReceiptNearBlack);
          top += lineHeight(font);
        }
        x += widths[c];
      }
      y_ += height;
    };
    QStringList titles;
    for (const ReceiptColumn& column : doc_.columns) titles << column.title;
    // Titles get one line and are cut if too long; the cells of the other rows may take two.
    row(titles, head, 1, true);
    for (const QStringList& cells : doc_.rows) row(cells, body, 2, false);
  }

  // The notes stack under the total at the right edge, and each moves y_ only when it is shown, so
  // the foot row closes up when there are none.
  void totals() {
    const QFont total = receiptFont(doc_, 15, QFont::Bold);
    const QFont small = receiptFont(doc_, 11, QFont::Normal);
    const QFont tag = receiptFont(doc_, 11, QFont::Bold);
    text(QRectF(left_, y_, width_, lineHeight(total)), doc_.totalText, total, kReceiptNearBlack, Qt::AlignRight);
    y_ += lineHeight(total);
    if (doc_.inclTax) {
      text(QRectF(left_, y_ + 2, width_, lineHeight(small)), QStringLiteral("Incl. Tax"), small, kReceiptGreyText,
           Qt::AlignRight);
      y_ += 2 + lineHeight(small);
    }
    if (doc_.credit) {
      const QString label = QStringLiteral("Credit Sale");
      // Measured from the label, leaving 8 on either side of it.
      const double tagWidth = QFontMetricsF(tag).horizontalAdvance(label) + 16;
      const QRectF box(left_ + width_ - tagWidth, y_ + 6, tagWidth, lineHeight(tag) + 6);
      if (p_) {
        p_->setPen(Qt::NoPen);
        p_->setBrush(QColor::fromRgba(kReceiptPaleOrange));
        p_->drawRoundedRect(box, 6, 6);
      }
      text(box, label, tag, kReceiptDarkOrange, Qt::AlignHCenter);
      y_ += 6 + box.height();
    }
  }

  // With a stamp the row is 85 high even if its picture is null, so the layout does not depend on
  // whether the picture could be read. The footer text is centred on that height.
  void footRow() {
    const QFont font = receiptFont(doc_, 22, QFont::DemiBold);
    const double height = doc_.hasStamp ? kReceiptStampSide : lineHeight(font);
    if (doc_.hasStamp && p_ && !doc_.stamp.isNull()) {
      // The stamp covers its square: scaled to fill it, the overflow cut away.
      const QRectF square(left_, y_, kReceiptStampSide, kReceiptStampSide);
      // The size the picture would have if it just covered the square; the part below is the
      // middle of it, turned back into the picture's own pixels. A 200 by 100 stamp scales to 170
      // by 85, so the part starts at x 50 and is 100 by 100.
      const QSizeF source = QSizeF(doc_.stamp.size()).scaled(square.size(), Qt::KeepAspectRatioByExpanding);
      const QRectF part((source.width() - kReceiptStampSide) / 2 * doc_.stamp.width() / source.width(),
                        (source.height() - kReceiptStampSide) / 2 * doc_.stamp.height() / source.height(),
                        kReceiptStampSide * doc_.stamp.width() / source.width(),
                        kReceiptStampSide * doc_.stamp.height() / source.height());
      p_->setRenderHint(QPainter::SmoothPixmapTransform);
      p_->drawImage(square, doc_.stamp, part);
    }
    const double textLeft = doc_.hasStamp ? left_ + std::max(kReceiptStampSide, kReceiptMissingStampSide) + 8 : left_;
    text(QRectF(textLeft, y_, left_ + width_ - textLeft, height), doc_.footer, font, doc_.accent, Qt::AlignRight);
    y_ += height;
  }

  const ReceiptDocument& doc_;
  // Null while measuring, so each direct use needs a check. Not owned.
  QPainter* p_;
  double left_ = 0;
  double width_ = 0;
  // The top of what comes next; each section leaves it at its own bottom edge.
  double y_ = 0;
};

}  // namespace

// Rounded up so that the last fraction of a pixel is not cut off. A short receipt is raised to the
// minimum height, and the extra room falls below its content.
int receiptHeight(const ReceiptDocument& document) {
  return std::max(kReceiptMinHeight, int(std::ceil(ReceiptWalk(document, nullptr).run())));
}

// The height has to be known before the image can be made, so the document is walked twice.
// pixelRatio affects only the image's size and the painter's scale, never the layout: at 2, the
// margin of 12 covers 24 image pixels.
QImage renderReceipt(const ReceiptDocument& document, double pixelRatio) {
  const int height = receiptHeight(document);
  QImage image(int(std::ceil(kReceiptWidth * pixelRatio)), int(std::ceil(height * pixelRatio)), QImage::Format_RGB32);
  // A new QImage holds undefined pixels until it is filled.
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.scale(pixelRatio, pixelRatio);
  // The frame: a faint shadow under the card, the card, and the rounded box inside it.
  const QRectF card(kReceiptOuterMargin / 2, kReceiptOuterMargin / 2, kReceiptWidth - kReceiptOuterMargin, height - kReceiptOuterMargin);
  // Drawn before the card, which covers all of it but a strip of 2 along the bottom.
  painter.fillRect(card.translated(0, 2), QColor(0, 0, 0, 18));
  painter.fillRect(card, Qt::white);
  QPainterPath frame;
  frame.addRoundedRect(QRectF(kReceiptOuterMargin, kReceiptOuterMargin, kReceiptWidth - 2 * kReceiptOuterMargin, height - 2 * kReceiptOuterMargin),
                       16, 16);
  painter.setPen(QPen(QColor::fromRgba(kReceiptFrameBorder), 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(frame);
  // Runs after the card is filled, which would otherwise hide the content.
  ReceiptWalk(document, &painter).run();
  return image;
}
