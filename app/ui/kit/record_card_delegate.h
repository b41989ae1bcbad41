#pragma once

// Paints RecordCards: a rounded card (tinted for a record under review) with the leading icon in
// its circle, the title and the lines under it, badges, the amount and the action buttons at the
// end. Texts that do not fit end in "…" (the view shows them whole as a tooltip); a text written
// right to left keeps its order and starts at the same edge as the other lines. Where each part sits is worked
// out by geometry(), which painting, the mouse and the tooltips share.

#include "ui/kit/record_card.h"

#include <QHash>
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
    QList<QRect> actions;
  };

  explicit RecordCardDelegate(QObject* parent = nullptr);

  static Geometry geometry(const QRect& itemRect, const RecordCard& card, const QFont& font);
  // The action under `point`, or -1.
  static int actionAt(const QRect& itemRect, const RecordCard& card, const QFont& font, const QPoint& point);
  // The full texts of whatever is cut short at `point`, or of the action's tip; empty when
  // everything there shows whole.
  static QString tipAt(const QRect& itemRect, const RecordCard& card, const QFont& font, const QPoint& point);
  // The card's height for `lineCount` lines under the title, the gap to the next card included.
  static int cardHeight(const QFont& font, qsizetype lineCount);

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

  mutable QHash<quint64, QColor> readableColours_;
  QPersistentModelIndex hoverIndex_;
  int hoverAction_ = -1;
  QPersistentModelIndex keyboardIndex_;
  int keyboardAction_ = -1;
};
