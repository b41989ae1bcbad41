#pragma once

// Paints RecordCards: a rounded card (tinted for a record under review) with the leading icon or
// initials in its circle, the title, the lines and a row of chips under it, badges, the amount
// and the action buttons at the end, and, when the card has one, a wide foot button or box under
// a divider. Texts that do not fit end in "…" (the view shows them whole as a tooltip); a text
// written right to left keeps its order and starts at the same edge as the other lines. Where
// each part sits is worked out by geometry(), which painting, the mouse and the tooltips share.

#include "ui/kit/record_card.h"

#include <QHash>
#include <QMargins>
#include <QPen>

#include <QPersistentModelIndex>
#include <QRect>
#include <QStyledItemDelegate>

class RecordCardDelegate : public QStyledItemDelegate {
  Q_OBJECT

public:
  struct Geometry {
    QRect card;
    QRect icon;
    QRect title;
    QList<QRect> lines;
    QList<QRect> badges;
    QRect amount;
    // One per action: a foot action's is the foot.
    QList<QRect> actions;
    QList<QRect> chips;
    // The foot's button or box, and the divider's line above it (both empty without a foot).
    QRect foot;
    QLine divider;
  };

  // The room around a card in its item: the sides and half the gap to the next card.
  static constexpr QMargins kListMargins{16, 4, 16, 4};

  explicit RecordCardDelegate(QObject* parent = nullptr);

  static Geometry geometry(const QRect& itemRect, const RecordCard& card, const QFont& font,
                           const QMargins& margins = kListMargins);
  // The action under `point`, or -1.
  static int actionAt(const QRect& itemRect, const RecordCard& card, const QFont& font, const QPoint& point,
                      const QMargins& margins = kListMargins);
  // The full texts of whatever is cut short at `point`, or of the action's tip; empty when
  // everything there shows whole.
  static QString tipAt(const QRect& itemRect, const RecordCard& card, const QFont& font, const QPoint& point,
                       const QMargins& margins = kListMargins);
  // The card's height for `lineCount` lines under the title, the gap to the next card included.
  static int cardHeight(const QFont& font, qsizetype lineCount);
  // The height `card` needs, its margins included.
  static int cardHeight(const QFont& font, const RecordCard& card, const QMargins& margins = kListMargins);

  // How the view lays the cards out: the room around each card, a fixed width of each item (0:
  // the view's width, one card a line) and a least card height (margins included).
  void setCardLayout(const QMargins& margins, int itemWidth, int minimumHeight);
  const QMargins& margins() const { return margins_; }

  // What the view tells the painter: the action under the mouse and the action the keyboard
  // stands on (both -1 for none), each in the row of their index.
  void setHover(const QPersistentModelIndex& index, int action);
  void setKeyboardAction(const QPersistentModelIndex& index, int action);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
  // The card's rounded surface, tint and outline, from a kept pixmap: antialiased outlines are
  // the slowest part of painting a list.
  void paintCardFrame(QPainter& painter, const QRect& card, const QColor& base, const std::optional<QColor>& tint,
                      const QPen& border, qreal pixelRatio) const;
  // readableText(), remembered: a list asks for the same few pairs of colours on every card.
  QColor readable(const QColor& colour, const QColor& surface) const;

  void paintInitials(QPainter& painter, const QRect& box, const RecordCard& card, qreal pixelRatio) const;
  void paintChips(QPainter& painter, const Geometry& g, const RecordCard& card) const;
  void paintFoot(QPainter& painter, const Geometry& g, const RecordCard& card, const QModelIndex& index,
                 bool focused) const;

  mutable QHash<quint64, QColor> readableColours_;
  QMargins margins_ = kListMargins;
  int itemWidth_ = 0;
  int minimumHeight_ = 0;
  QPersistentModelIndex hoverIndex_;
  int hoverAction_ = -1;
  QPersistentModelIndex keyboardIndex_;
  int keyboardAction_ = -1;
};
