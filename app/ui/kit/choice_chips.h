#pragma once

// One choice out of a few, as a row of chips (a mode, a validity, cash or credit): one Tab stop
// for the row, Left and Right (or Up and Down) move the choice, the chosen chip is filled. Or, as
// segments, chips joined side by side that take the focus themselves.

#include <QWidget>

class QButtonGroup;
class QAbstractButton;
class QPushButton;

class ChoiceChips : public QWidget {
  Q_OBJECT

public:
  enum class Look {
    // Apart, each in the theme's chip look; the row is one Tab stop and draws its focus ring
    // around the chosen chip.
    chips,
    // Joined without a gap or margins, looked after by the sheet of the part that holds them, which
    // tells the chosen segment by its `chosen` property. The segments take the keyboard as grouped
    // buttons do: Tab reaches the chosen one (the first while none is), Left and Right move to the
    // next and choose it, Enter or Space presses the one in focus.
    segments,
  };
  // The property a segment carries while it is the chosen one.
  static constexpr char kChosen[] = "chosen";

  ChoiceChips(const QStringList& options, QWidget* parent = nullptr);
  ChoiceChips(const QStringList& options, Look look, QWidget* parent);

  QString current() const;
  int currentIndex() const;
  // Chooses the option at `index` (out of range: no change); signals chosen only on a change.
  void setCurrentIndex(int index);
  // The chip of the option at `index`; null out of range.
  QPushButton* chip(int index) const;

signals:
  void chosen(const QString& option);

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  Look look_;
  QButtonGroup* group_;
};
