#pragma once

// A card that holds editors (a sale card's rows, a purchase row, an expense row), shown in an
// EditorCardList. The list makes only as many cards as fit in view (plus a margin) and binds each
// to the record of its row as the user scrolls; a card with unsaved input is never rebound nor
// reused, so what the user typed, the cursor and the focus survive every refresh.

#include <QColor>
#include <QModelIndex>
#include <QWidget>

class EditorCard : public QWidget {
  Q_OBJECT

public:
  explicit EditorCard(QWidget* parent = nullptr) : QWidget(parent) {}

  // Shows the record at `index` (a row of the list's model); called for a new binding and after
  // each change of the record while the card holds no unsaved input.
  virtual void bind(const QModelIndex& index) = 0;
  // True while the card holds typed input that is not saved yet.
  virtual bool hasUnsavedInput() const { return false; }

protected:
  // A part shown, hidden, arranged anew or resized inside a shown card: the card tells its height
  // when it changed, so the list moves the rows under it.
  bool event(QEvent* event) override;
  // Paints the card's rounded surface with its edge, tinted by `tint` when it is valid.
  void paintSurface(const QColor& tint = QColor());
  // Lays a shown card out now (a hidden one is laid out when shown) and signals heightChanged when
  // its height differs from the last one signalled.
  void emitHeightIfChanged();

private:
  int lastHeight_ = -1;

signals:
  // The card's height changed (a row added, the card expanded): the list lays its rows out anew.
  void heightChanged();
};
