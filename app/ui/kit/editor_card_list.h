#pragma once

// A scrolling list of editor cards (EditorCard) over a model of records (each row has its record
// id in RecordListModel::IdRole) that scales to any number of records: widgets exist only for the
// rows in view plus a margin above and below, and a card scrolled out of that window is bound to
// the next row that comes into it. A card is known by its record id, so a change elsewhere that
// inserts, removes or moves rows keeps every card with its record:
//   - a card with unsaved input (or the keyboard focus) is kept alive and never rebound, even when
//     it is scrolled far out of view;
//   - a changed record rebinds its card unless that card holds unsaved input;
//   - a removed record's card is freed for reuse, its input with it.
// Cards have one height, or each row its own (`heightOf`), so the scroll range is known without a
// widget per row; a card that exists is laid out at its own height, and a card whose height
// changes (a row added, expanded) signals `heightChanged` and the rows below it move. Rows of
// several kinds (a sale card, a payment row) each get a card of their kind (`kindOf`). Tab moves through the fields of the cards in view; a card that takes the focus
// is scrolled into view.
//
// A hidden list only notes its rows: they are measured, and cards made, when it is shown, at the
// width it is shown at (a page is built before it is placed, and a list measured at the wrong width
// would measure every row twice and make its cards at the wrong width first), or when a card is
// asked for before that.
//
// Rows that need no editors (a collapsed card, a payment line) may be painted instead
// (`setRowPainter`): they cost no widget, so a list of thousands of records opens with widgets
// only for the rows being edited. The list itself takes the focus for them: Up/Down (and the
// page keys) move between the rows, a row with a card passing the focus into its card;
// Left/Right choose among a painted row's actions, Enter or Space press the chosen one (else the
// row's primary action), an action's own key presses it, and a click on an action or on the
// row's body presses it; each press is `actionTriggered`. A card whose row turns painted while it
// has the focus hands the focus to the list, standing on its row.
//
//   auto* list = new EditorCardList([](QWidget* parent) { return new SaleCard(parent); }, this);
//   list->setModel(proxy);

#include "ui/kit/row_painter.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <functional>
#include <optional>
#include <utility>

class EditorCard;
class QAbstractItemModel;

class EditorCardList : public QAbstractScrollArea {
  Q_OBJECT

public:
  using Factory = std::function<EditorCard*(QWidget* parent)>;
  using KindOf = std::function<int(const QModelIndex& index)>;
  using KindFactory = std::function<EditorCard*(QWidget* parent, int kind)>;
  using HeightOf = std::function<int(const QModelIndex& index)>;
  // Rows made beyond each edge of the view.
  static constexpr int kMarginRows = 3;

  explicit EditorCardList(Factory make, QWidget* parent = nullptr);
  // Rows of several kinds: `make` builds a card of the kind `kindOf` gives a row.
  EditorCardList(KindFactory make, KindOf kindOf, QWidget* parent = nullptr);
  ~EditorCardList() override;

  void setModel(QAbstractItemModel* model);
  QAbstractItemModel* model() const { return model_; }
  // Each row's own height (default: every card's size hint, the first card's).
  void setHeightOf(HeightOf heightOf);
  void setSpacing(int spacing);

  // The card bound to the record `id`, or null when no card shows it now.
  EditorCard* cardOf(const QString& id);
  // Binds every card that exists to its record again, as after a change the model did not signal
  // (the page's rights, say); a card with unsaved input decides itself what it keeps. The rows are
  // measured and placed again too (a row may have turned painted), unless `rowsLaidOut`: the model
  // has just signalled rows that came, went or moved, and the list took them afresh then.
  void rebindAll(bool rowsLaidOut = false);
  // Scrolls the record's row into view (its card made if needed).
  void scrollToRecord(const QString& id);
  // How many card widgets exist (bound and spare), for tests and benchmarks.
  int cardWidgets() const { return int(bound_.size() + freed_.size() + spare_.size()); }

  // Paints the rows `painter` says it paints (not owned; it must outlive the list).
  void setRowPainter(RowPainter* painter);
  // The record the keyboard stands on among the painted rows.
  QString currentRecord() const { return current_; }
  // Puts the keyboard on the record's row, scrolled into view: into its card when it has one, else
  // on the painted row.
  void focusRecord(const QString& id);
  // The record's row in viewport coordinates (empty when it is not in the list).
  QRect rowRect(const QString& id) const;
  // The painted row's actions, laid out where they are painted (none for a row with a card).
  QList<PaintedAction> paintedActions(const QString& id) const;

signals:
  // An action of the painted row of the record `id` was pressed (by its name).
  void actionTriggered(const QString& id, const QString& action);

protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void paintEvent(QPaintEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  // Takes the model's rows afresh, then measures and places them unless the list is hidden.
  void relayout();
  // Measures and places the same rows again (a row turned painted, the width changed), or leaves
  // that to the showing of a hidden list.
  void remeasure();
  // Each row's height (a card's own, else its estimate), the scroll range and the cards in view.
  void measureAndPlace();
  void layOutCards();
  void placeCards();
  // The rows' tops from their heights, and the scroll range.
  void measureRows();
  // Whether the card must stay with its record: unsaved input or the focus inside.
  bool isHeld(const EditorCard* card) const;
  EditorCard* takeCard(int kind);
  int kindOfRow(int row) const;
  // A card's own height at the list's width.
  int measuredHeight(const EditorCard* card) const;
  // Lets the card of `id` go: it waits, shown, for a row of the same pass to take it.
  void release(const QString& id);
  // A card no longer bound: it waits for a row of this pass, or hides at once when it holds the
  // keyboard (which must not stay in a card another record may take).
  void letGo(EditorCard* card);
  // The cards let go that no row took go hidden to the spares.
  void hideFreedCards();
  int rowTop(int row) const { return tops_[row]; }
  int rowAt(int y) const;
  // The row of the record `id`, -1 when it has none. The records asked for are nearly always the
  // bound cards', in or near the view: they are looked for there first, and every id is indexed
  // only when one is not (a list of thousands opens without hashing each of its ids).
  int rowOf(const QString& id) const;
  void rebindChanged(const QModelIndex& first, const QModelIndex& last);
  // Painted rows: which, their state, the input they take.
  bool isPainted(int row) const;
  // Cards whose rows are painted now and that hold no typed input go back to the spares.
  void releasePaintedCards();
  PaintedRowState stateOf(int row) const;
  // The painted row and its action under `point` of the viewport (row -1: none).
  std::pair<int, int> paintedAt(const QPoint& point) const;
  void pressAction(const QString& id, int action, bool fromKeys);
  void moveCurrent(int row);
  void setCurrent(const QString& id);
  // The screen reader's text of the keyboard's row, as the row shows now (a painted row only).
  void describeCurrent();
  static void focusInto(EditorCard* card);

  KindFactory make_;
  KindOf kindOf_;
  QHash<const EditorCard*, int> kinds_;
  bool layingOut_ = false;
  // The rows changed while the list was hidden: nothing is measured or placed until it shows (or a
  // card is asked for).
  bool unmeasured_ = false;
  bool heightsMoved_ = false;
  HeightOf heightOf_;
  // The viewport's width when the rows were last measured.
  int measuredWidth_ = -1;
  QPointer<QAbstractItemModel> model_;
  int spacing_ = 8;
  int uniformHeight_ = -1;
  // The top of each row and, last, the end of the list, in content coordinates.
  QList<int> tops_;
  // Each row's height from `heightOf` (or the uniform height), for rows without a card.
  QList<int> estimates_;
  QList<QString> ids_;
  // Every id's row, made by rowOf when first needed after the rows changed.
  mutable std::optional<QHash<QString, int>> rows_;
  QHash<QString, EditorCard*> bound_;
  // The cards bound to a new record since the rows were last taken: bound to the record as it is
  // now, so the rebinding of every card that follows the same change leaves them alone.
  QSet<const EditorCard*> newlyBound_;
  // Let go during the current layout pass and not hidden yet.
  QList<EditorCard*> freed_;
  QList<EditorCard*> spare_;
  RowPainter* painter_ = nullptr;
  QString current_;
  int keyAction_ = -1;
  QString hovered_;
  int hoverAction_ = -1;
  QString pressed_;
  // The application's focus signal: cut before the cards go, as a focused field deleted with its
  // card moves the focus while the list is half gone.
  QMetaObject::Connection focusWatch_;
  int pressedAction_ = -1;
};
