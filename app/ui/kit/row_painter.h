#pragma once

// The rows of an EditorCardList that need no editors (a collapsed card, a payment line) are
// painted, not made of widgets: a customer with thousands of records opens with a widget card
// only for the rows being edited. The list asks the painter which rows it paints, how tall each
// is at the list's width, and where the row's actions sit; it answers the mouse and the keyboard
// for them (EditorCardList::actionTriggered).

#include "ui/kit/record_card.h"

#include <QList>
#include <QModelIndex>
#include <QRect>
#include <QString>
#include <optional>

class QPainter;

// What the list tells the painter of one row's state.
struct PaintedRowState {
  // The list has the keyboard focus and the row is its current one.
  bool focused = false;
  bool hovered = false;
  // The action under the mouse, and the one the arrow keys chose (-1: none).
  int hoverAction = -1;
  int keyAction = -1;
};

// One action of a painted row and where it sits in the row.
struct PaintedAction {
  CardAction action{};
  QRect rect{};
};

class RowPainter {
public:
  virtual ~RowPainter() = default;
  // The row is painted (else its card widget shows it).
  virtual bool paints(const QModelIndex& index) const = 0;
  // The painted row's height at the list's `width`.
  virtual int heightOf(const QModelIndex& index, int width) const = 0;
  // The row's height at `width` when it is painted, else none: what the list asks of every row
  // whenever the rows change, in one look-up of the row for a painter that finds rows by id.
  virtual std::optional<int> paintedHeightOf(const QModelIndex& index, int width) const {
    if (!paints(index)) return std::nullopt;
    return heightOf(index, width);
  }
  // Every painted row is as tall at `width` as at `measuredWidth`: the list keeps its measures.
  virtual bool sameHeightsAt(int measuredWidth, int width) const { return measuredWidth == width; }
  virtual void paint(QPainter& painter, const QRect& rect, const QModelIndex& index,
                     const PaintedRowState& state) const = 0;
  // The row's actions laid out in `rect`, in the order Left/Right walk them.
  virtual QList<PaintedAction> actionsOf(const QRect& rect, const QModelIndex& index) const = 0;
  // The action a click on the row's body, Enter or Space press when no action is chosen.
  virtual QString primaryActionOf(const QModelIndex& index) const = 0;
  // The whole text of what is cut short at `point`, or the action's tip there; empty: none.
  virtual QString tipAt(const QRect& rect, const QModelIndex& index, const QPoint& point) const = 0;
  // What a screen reader says of the row.
  virtual QString accessibleTextOf(const QModelIndex& index) const = 0;
};
