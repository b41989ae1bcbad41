/*
 * Shared building blocks for the PDF documents: colours from hex text, ready-made table cells,
 * pictures of Urdu texts and the closing stamp row. UrduPictures works in two steps: texts are
 * first offered to cacheIfUrdu, and pictureOf later only looks up what that step rendered. Its
 * result can go straight to dataCell, where having no picture leaves the text to be printed.
 */
#include "documents/document_parts.h"

#include "documents/document_fonts.h"
#include "documents/pdf_flow.h"
#include "documents/urdu_text.h"

#include <QFontMetricsF>
#include <QImage>
#include <algorithm>

QColor hexColor(const char* hex) { return QColor(QString::fromLatin1(hex)); }

QColor mixWithWhite(const QColor& color, double t) {
  // Share 0 gives white and 1 the full colour: with t = 0.4 a channel of 0 becomes 1 − 1 × 0.4 =
  // 0.6, while a channel of 1 stays 1.
  auto mix = [t](double c) { return 1 - (1 - c) * t; };
  return QColor::fromRgbF(float(mix(color.redF())), float(mix(color.greenF())), float(mix(color.blueF())));
}

PdfCell headingCell(const QString& text) {
  return {.text = text, .font = documentFont(9, true), .padX = 4, .padY = 6, .shrinkToFit = true};
}

PdfCell dataCell(const QString& text, const std::optional<QByteArray>& png, const QColor& color, bool bold,
                 Qt::Alignment align) {
  return {.text = text, .font = documentFont(9, bold), .color = color, .align = align, .png = png};
}

UrduPictures::UrduPictures(QStringList families, int pixelSize)
    : families_(std::move(families)), pixelSize_(pixelSize) {
  families_.append(QStringLiteral("Nafees Web Naskh"));
}

void UrduPictures::cacheIfUrdu(const QString& text) {
  if (text.isEmpty() || pictures_.contains(text) || !containsUrdu(text)) return;
  pictures_.insert(text, textToPng(text, families_, pixelSize_));
}

std::optional<QByteArray> UrduPictures::pictureOf(const QString& text) const {
  const auto found = pictures_.constFind(text);
  if (found == pictures_.cend()) return std::nullopt;
  return *found;
}

double lineHeight(const QFont& font) { return QFontMetricsF(font).height(); }

void paintStampRow(PdfFlow& flow, const std::optional<QByteArray>& stamp, const QString& closingText,
                   const QFont& closingFont, const QColor& closingColor) {
  constexpr double kStampSide = 72;
  // A stamp that is no image is left out: one bad picture must not stop every report.
  const QImage image = stamp ? QImage::fromData(*stamp) : QImage();
  const bool withStamp = !image.isNull();
  const double height = std::max(withStamp ? kStampSide : 0.0, lineHeight(closingFont));
  const QRectF row = flow.place(height);
  QPainter& painter = flow.painter();
  if (withStamp) {
    const QRectF box(row.left(), row.center().y() - kStampSide / 2, kStampSide, kStampSide);
    // The larger ratio fills the box both ways: a 144 × 72 image gives max(0.5, 1) = 1, is drawn
    // 144 wide and loses 36 pt at each side to the clip.
    const double scale = std::max(kStampSide / image.width(), kStampSide / image.height());
    const QSizeF drawn(image.width() * scale, image.height() * scale);
    painter.save();
    painter.setClipRect(box);
    painter.drawImage(QRectF(box.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn), image);
    // Lifts the clip, which would otherwise hide the closing text outside the stamp's box.
    painter.restore();
  }
  painter.setFont(closingFont);
  painter.setPen(closingColor);
  painter.drawText(row, Qt::AlignRight | Qt::AlignVCenter, closingText);
}
