#pragma once

// The texts of painted rows, laid out once and then only drawn. A list of painted rows draws the
// same few hundred texts at every repaint (a save moves every row under it), and shaping a text
// and cutting it to its box are the dearest part of a row. Each text is kept cut and laid out for
// everything its look depends on: the text, the font, the width it is cut to, the device's scale
// and the painter's direction, so a text, font or width that changes is laid out afresh, never
// drawn stale; a change of the installed fonts (a font added at run time) drops every text. The
// texts kept are bounded by their size, the least recently drawn going first.
//
// It paints pixel for pixel what QPainter::drawText paints for the cut text: the text's line is
// placed, aligned and clipped as drawText places it. Where that placement cannot be matched to the
// pixel (a fractional scale, a turned painter, a text of several lines or with tabs), the cut text
// is drawn by drawText itself, and only the cutting is saved.

#include <QCache>
#include <QFont>
#include <QObject>
#include <QRect>
#include <QStaticText>
#include <QString>
#include <memory>

class QColor;
class QPainter;

class PaintedTexts {
public:
  // About this many bytes of laid-out texts are kept.
  static constexpr qsizetype kDefaultBytes = 256 * 1024;

  explicit PaintedTexts(qsizetype maxBytes = kDefaultBytes);
  ~PaintedTexts();
  PaintedTexts(const PaintedTexts&) = delete;
  PaintedTexts& operator=(const PaintedTexts&) = delete;

  // `text` in `box`, cut short with an ellipsis when it does not fit.
  void draw(QPainter& painter, const QRect& box, const QString& text, const QFont& font, const QColor& colour,
            Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) const;
  // The width a row gives `text` in `font`: its advance and one pixel.
  int width(const QFont& font, const QString& text) const;
  // The bytes the kept texts and widths take, as the bound counts them.
  qsizetype keptBytes() const;

private:
  // What a text's cut and layout depend on. A width is kept under a key of the text and the font
  // only.
  struct Key {
    QString text;
    QFont font;
    int width = 0;
    qreal scale = 0;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    bool operator==(const Key& other) const = default;
  };
  friend size_t qHash(const Key& key, size_t seed) noexcept {
    return qHashMulti(seed, key.text, key.font, key.width, key.scale, int(key.direction));
  }
  // A text cut to its width and, from its second drawing on, its one line laid out with the
  // measures drawText places it by. A text drawn once only (a list opened and left) costs no more
  // than drawText.
  struct Laid {
    QString cut;
    bool laidOut = false;
    // The line is placed here (else drawText draws `cut`).
    bool placed = false;
    QStaticText line;
    qreal advance = 0;
    qreal naturalWidth = 0;
    qreal height = 0;
  };
  static void layOut(Laid& laid, const QFont& font, qreal scale, Qt::LayoutDirection direction);
  void forget() const;

  mutable QCache<Key, Laid> laid_;
  mutable QCache<Key, int> widths_;
  // Tells the cache of a change of the installed fonts, and stops telling it when it goes.
  std::unique_ptr<QObject> fontWatch_;
};
