#pragma once

// The overview's card grid: the shown cards, in order, in rows of equal slots 4 px apart, the
// number of columns and the compact size following the grid's own width.

#include <QList>
#include <QWidget>

class QGridLayout;
class StatCard;

class OverviewGrid : public QWidget {
  Q_OBJECT

public:
  explicit OverviewGrid(QWidget* parent = nullptr);

  // The cards to show, in order (the grid takes them as children); the others are hidden.
  void showCards(const QList<StatCard*>& cards);
  int columns() const { return columns_; }

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void layOut();

  QGridLayout* grid_;
  QList<StatCard*> shown_;
  int columns_ = 0;
  bool placed_ = false;
};
