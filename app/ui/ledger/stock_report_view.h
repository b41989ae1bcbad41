#pragma once

// The ledger page's stock report mode: the totals bar, and the table of one day's stock per
// product that the page places under it (the table scrolls with the page's column, so it is not
// laid out here). The table takes a share of this view's width that falls as the window widens,
// and its sizes and header labels follow the width stage (pc, tablet, mobile).

#include "domain/ledger/stock_report.h"

#include <QWidget>

class LedgerFigureGrid;
class QTableView;
class StockReportModel;

class StockReportView : public QWidget {
  Q_OBJECT

public:
  explicit StockReportView(QWidget* parent = nullptr);

  // Shows the rows and their totals.
  void setRows(QList<StockReportRow> rows);

  LedgerFigureGrid* totals() const { return totals_; }
  QTableView* table() const { return table_; }
  StockReportModel* model() const { return model_; }

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void fitTable(int availableWidth);

  LedgerFigureGrid* totals_;
  StockReportModel* model_;
  QTableView* table_;
};
