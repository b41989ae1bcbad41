#pragma once

// One choice out of a few, as a row of chips (cash or credit, a payment method): one Tab stop for
// the row, Left and Right (or Up and Down) move the choice, the chosen chip is filled.

#include <QWidget>

class QButtonGroup;
class QAbstractButton;

class ChoiceChips : public QWidget {
  Q_OBJECT

public:
  ChoiceChips(const QStringList& options, QWidget* parent = nullptr);

  QString current() const;
  int currentIndex() const;
  // Chooses the option at `index` (out of range: no change); signals chosen only on a change.
  void setCurrentIndex(int index);

signals:
  void chosen(const QString& option);

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  QButtonGroup* group_;
};
