#pragma once

// A bar of tinted figure boxes (the ledger's summary boxes, the stock report's totals) that fill
// its width: all of them in one row from a given width on, else two to a row, 8 pixels apart.

#include "ui/ledger/ledger_page_rules.h"

#include <QWidget>

class QGridLayout;
class QLabel;

class LedgerFigureGrid : public QWidget {
  Q_OBJECT

public:
  // `oneRowFrom`: the least width at which every box stands in one row.
  explicit LedgerFigureGrid(int oneRowFrom, QWidget* parent = nullptr);

  void setBoxes(QList<LedgerFigureBox> boxes);
  // What each box shows, as its texts joined by " | " (for tests and the accessible name).
  QStringList shownTexts() const;
  int boxesPerRow() const { return perRow_; }

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  int perRowAt(int width) const;
  void rebuild();
  QWidget* boxOf(const LedgerFigureBox& box);

  int oneRowFrom_;
  int perRow_ = 0;
  QList<LedgerFigureBox> boxes_;
  QGridLayout* grid_;
};
