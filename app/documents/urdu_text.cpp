/*
 * Tests a text for Arabic-script code points and draws a text into a PNG held in memory. The two
 * functions share no state. textToPng lays the text out first, takes the image size and scale from
 * that layout, and then paints the same document through the same scale, so the picture and its
 * measurements agree.
 */
#include "documents/urdu_text.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <QTextOption>
#include <algorithm>
#include <cmath>

bool containsUrdu(const QString& text) {
  auto isUrdu = [](char32_t c) {
    return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF) ||
           (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t c = text[i].unicode();
    // A surrogate without its partner keeps its own value, D800 to DFFF, which lies outside all
    // the ranges above.
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(text[i], text[i + 1]);
      ++i;
    }
    if (isUrdu(c)) return true;
  }
  return false;
}

QByteArray textToPng(const QString& text, const QStringList& families, int pixelSize) {
  QFont font;
  font.setFamilies(families);
  font.setPixelSize(std::max(1, pixelSize));
  QTextDocument document;
  document.setDocumentMargin(0);
  document.setDefaultFont(font);
  QTextOption option(Qt::AlignLeft);
  option.setTextDirection(Qt::LeftToRight);
  option.setWrapMode(QTextOption::NoWrap);
  document.setDefaultTextOption(option);
  document.setPlainText(text);
  // A text too long for 4096 pixels is drawn smaller rather than cut off.
  const QSizeF size = document.size();
  // The 1.0 entries keep a small text from being enlarged and an empty side from dividing by zero.
  // A layout of 8192 by 100 gets scale 0.5 and becomes 4096 by 50.
  const double scale = std::min({1.0, 4096 / std::max(1.0, size.width()), 4096 / std::max(1.0, size.height())});
  auto side = [scale](double length) { return std::clamp(int(std::ceil(length * scale)), 1, 4096); };
  QImage image(side(size.width()), side(size.height()), QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, so it is cleared before painting.
  image.fill(Qt::transparent);
  {
    // The painter lives in its own block so that it has finished with the image before the image
    // is saved.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale, scale);
    document.drawContents(&painter);
  }
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return png;
}
