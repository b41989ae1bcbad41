#pragma once

#include "documents/pdf_table.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

class PdfFlow;

// "#RRGGBB" as a colour.
QColor hexColor(const char* hex);

// The colour laid at share `t` over white: each channel c becomes 1 − (1 − c) × t.
QColor mixWithWhite(const QColor& color, double t);

// A heading cell: bold 9 pt, black, padding 4 pt across and 6 pt down; set smaller when a word of
// it is wider than its column, so that no heading word breaks.
PdfCell headingCell(const QString& text);
// A data cell: 9 pt, padding 4 pt; the picture, when given, stands for the text.
PdfCell dataCell(const QString& text, const std::optional<QByteArray>& png = std::nullopt,
                 const QColor& color = Qt::black, bool bold = false, Qt::Alignment align = Qt::AlignLeft);

// The pictures of one document's Urdu texts, each distinct text rendered once.
class UrduPictures {
public:
  // `families` are the Urdu font families in fallback order; a system Urdu face is added last
  // so that Urdu never prints as empty boxes. `pixelSize` is three times the printed size.
  UrduPictures(QStringList families, int pixelSize);

  // Renders `text` when it holds Urdu and is not known yet; empty texts are skipped.
  void cacheIfUrdu(const QString& text);
  std::optional<QByteArray> pictureOf(const QString& text) const;

private:
  QStringList families_;
  int pixelSize_;
  QHash<QString, QByteArray> pictures_;
};

// The last row of a document: the stamp (72 × 72 pt, filled and centred, what overflows cut
// off) at the left margin and the closing text at the right, both centred vertically. Without
// a stamp, or with stamp bytes that are no image, the closing text stands alone at the right.
void paintStampRow(PdfFlow& flow, const std::optional<QByteArray>& stamp, const QString& closingText,
                   const QFont& closingFont, const QColor& closingColor);

// The text of a one-line block's height for a font: its line spacing.
double lineHeight(const QFont& font);
