#pragma once

// A list of record cards (RecordListModel, usually behind a RecordFilterProxy) painted by a
// RecordCardDelegate, with the cards' actions by mouse and keyboard:
//   - a click on an action presses it; hovering an action shows its tooltip, hovering a text
//     cut short shows it whole;
//   - Up/Down/Page keys move between cards, Left/Right between the current card's actions,
//     Enter or Space presses the action the keys stand on (else the card's primary action, else
//     its first one), and an action's own key (Delete, F2) presses it directly;
//   - a click on a card's body presses its primary action (opening the record).
// The cards stand one a line, or in a grid of columns (setCardGrid), where Left and Right walk
// the cards and their actions in reading order: past a card's last action to the next card.
// A card's menu button opens its menu (RecordCard::menu), whose entries are pressed as actions,
// by mouse or by their keys. A disabled action takes no press. Only the cards in view are painted; no widget per card.

#include <QListView>
#include <QPersistentModelIndex>

class RecordCardDelegate;
struct RecordCard;

class RecordListView : public QListView {
  Q_OBJECT

public:
  explicit RecordListView(QWidget* parent = nullptr);

  RecordCardDelegate* cardDelegate() const { return delegate_; }
  // The action rectangle of `action` on the card at `index`, in viewport coordinates (for tests
  // and tooltips); empty when the card is not laid out.
  QRect actionRect(const QModelIndex& index, int action) const;

  // How the cards are laid out: `columns` a row (1: one a line), `padding` between the list's
  // sides and the cards, `spacing` between cards, and, in a grid, each card at least
  // `minimumCardHeight` high.
  struct CardGrid {
    int columns = 1;
    int padding = 16;
    int spacing = 8;
    int minimumCardHeight = 0;
    bool operator==(const CardGrid&) const = default;
  };
  void setCardGrid(const CardGrid& grid);
  const CardGrid& cardGrid() const { return grid_; }

signals:
  // An enabled action was pressed on the card of the record `id`.
  void actionTriggered(const QString& id, const QString& action);

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
  // The index of the card's primary action among its actions, or -1.
  static int primaryActionOf(const RecordCard& card);
  int actionUnder(const QPoint& point, QModelIndex* index) const;
  void press(const QModelIndex& index, int action);
  // The card's primary action, a button of it or not.
  void pressPrimary(const QModelIndex& index);
  // Left or Right in a grid: to the next (or previous) enabled action of the current card, else
  // to the next (previous) card itself.
  void walk(const QList<int>& enabled, bool forward);
  // Each grid cell's width follows the view's.
  void fitCellWidth();
  int scrollBarRoom() const;
  // Opens the card's menu under its menu button; a chosen entry is pressed as an action.
  void openMenu(const QModelIndex& index, int action);
  void setKeyboardAction(int action);

  RecordCardDelegate* delegate_;
  QPersistentModelIndex pressedIndex_;
  int pressedAction_ = -1;
  int keyboardAction_ = -1;
  CardGrid grid_{};
};
