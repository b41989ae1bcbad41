#pragma once

// The ledger page's stock report mode: the totals bar above the table of one day's stock per
// product. The table takes a share of the width that falls as the window widens, centred, and
// its sizes and header labels follow the width stage (pc, tablet, mobile).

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
