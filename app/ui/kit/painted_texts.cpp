#include "ui/kit/painted_texts.h"

#include <QColor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <cmath>

namespace {

// What a kept text costs besides its characters, and what each laid-out character costs (its
// glyph, position and the layout's share).
constexpr qsizetype kEntryBytes = 256;
constexpr qsizetype kGlyphBytes = 48;

// The alignments whose placement is matched; any other is left to drawText.
constexpr Qt::Alignment kPlacedAlignments = Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignAbsolute |
                                            Qt::AlignTop | Qt::AlignBottom | Qt::AlignVCenter;

// drawText lays out a text of one line only; these make it break or jump.
bool isOneLine(const QString& text) {
  for (const QChar c : text)
    if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t') || c == QChar::LineSeparator ||
        c == QChar::ParagraphSeparator)
      return false;
  return true;
}

// A painter at a whole scale, moved by whole device pixels: the laid-out line lands on the same
// pixels as drawText's. At a fractional scale the two round the glyphs' positions apart.
bool placesExactly(const QTransform& device) {
  if (device.type() > QTransform::TxScale || device.m11() != device.m22() || device.m11() < 1) return false;
  return device.m11() == std::floor(device.m11()) && device.dx() == std::floor(device.dx()) &&
         device.dy() == std::floor(device.dy());
}

}  // namespace

PaintedTexts::PaintedTexts(qsizetype maxBytes) : laid_(maxBytes * 3 / 4), widths_(maxBytes / 4) {
  if (!qGuiApp) return;
  fontWatch_ = std::make_unique<QObject>();
  QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, fontWatch_.get(), [this] { forget(); });
}

PaintedTexts::~PaintedTexts() = default;

void PaintedTexts::forget() const {
  laid_.clear();
  widths_.clear();
}

qsizetype PaintedTexts::keptBytes() const { return laid_.totalCost() + widths_.totalCost(); }

int PaintedTexts::width(const QFont& font, const QString& text) const {
  const Key key{.text = text, .font = font};
  if (const int* kept = widths_.object(key)) return *kept;
  const int width = QFontMetrics(font).horizontalAdvance(text) + 1;
  widths_.insert(key, new int(width), kEntryBytes + 2 * text.size());
  return width;
}

void PaintedTexts::layOut(Laid& laid, const QFont& font, qreal scale, Qt::LayoutDirection direction) {
  laid.laidOut = true;
  laid.placed = isOneLine(laid.cut);
  if (!laid.placed) return;
  // Laid out as drawText lays out a line: in the painter's direction, trailing spaces counted.
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  option.setTextDirection(direction);
  option.setFlags(QTextOption::IncludeTrailingSpaces);
  QTextLayout layout(laid.cut, font);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  if (line.isValid()) {
    line.setLineWidth(0x01000000);
    laid.advance = line.horizontalAdvance();
    laid.naturalWidth = line.naturalTextWidth();
    laid.height = line.ascent() + line.descent();
  } else {
    laid.height = QFontMetricsF(font).height();
  }
  layout.endLayout();
  laid.line.setTextFormat(Qt::PlainText);
  laid.line.setTextOption(option);
  laid.line.setText(laid.cut);
  laid.line.prepare(QTransform::fromScale(scale, scale), font);
}

void PaintedTexts::draw(QPainter& painter, const QRect& box, const QString& text, const QFont& font,
                        const QColor& colour, Qt::Alignment align) const {
  painter.setFont(font);
  painter.setPen(colour);
  const QTransform device = painter.deviceTransform();
  const Key key{
      .text = text, .font = font, .width = box.width(), .scale = device.m11(), .direction = painter.layoutDirection()};
  Laid* kept = laid_.object(key);
  if (!kept) {
    const QString cut = QFontMetrics(font).elidedText(text, Qt::ElideRight, box.width());
    auto* laid = new Laid;
    laid->cut = cut;
    laid_.insert(key, laid, kEntryBytes + 2 * text.size() + kGlyphBytes * cut.size());
    painter.drawText(box, int(align), cut);
    return;
  }
  if (!kept->laidOut) layOut(*kept, font, key.scale, key.direction);
  const Laid& laid = *kept;
  Qt::Alignment across = align & Qt::AlignHorizontal_Mask;
  if (!laid.placed || !placesExactly(device) || (align & ~kPlacedAlignments) || !(across & ~Qt::AlignAbsolute)) {
    painter.drawText(box, int(align), laid.cut);
    return;
  }
  // Where drawText puts the line: aligned by its advance (a centred line's offset cut to the
  // layout's 1/64 pixel), centred in height by its ascent and descent.
  if (painter.layoutDirection() == Qt::RightToLeft && !(across & Qt::AlignAbsolute)) {
    if (across & Qt::AlignLeft) across = Qt::AlignRight;
    else if (across & Qt::AlignRight) across = Qt::AlignLeft;
  }
  qreal x = box.x();
  if (across & Qt::AlignRight) x += box.width() - laid.advance;
  else if (across & Qt::AlignHCenter) x += qreal((box.width() * 64 - qRound(laid.advance * 64)) / 2) / 64;
  qreal y = box.y();
  if (align & Qt::AlignBottom) y += box.height() - laid.height;
  else if (align & Qt::AlignVCenter) y += (box.height() - laid.height) / 2;
  // drawText clips a line that overflows its box.
  const bool clip = !QRectF(box).contains(QRectF(x, y, laid.naturalWidth, laid.height));
  if (clip) {
    painter.save();
    painter.setClipRect(box, Qt::IntersectClip);
  }
  painter.drawStaticText(QPointF(x, y), laid.line);
  if (clip) painter.restore();
}
