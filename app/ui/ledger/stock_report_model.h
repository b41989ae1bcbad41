#pragma once

// The stock report's rows as a table: serial number, description, unit ("-" when empty), and the
// opening, received, consumption and closing quantities, right-aligned; a closing shortfall in
// bold deep orange. The header labels follow the table's width stage.

#include "domain/ledger/stock_report.h"
#include "ui/ledger/stock_report_rules.h"

#include <QAbstractTableModel>
#include <QFont>

class StockReportModel : public QAbstractTableModel {
  Q_OBJECT

public:
  enum Column { serial, description, unit, opening, received, consumption, closing, columnCount_ };

  explicit StockReportModel(QObject* parent = nullptr);

  void setRows(QList<StockReportRow> rows);
  void setStage(StockTableStage stage);
  // The headings' font is the model's, not the header's: a font set on a header under the
  // application's sheet goes back to its first one whenever the header is polished again (as
  // when the report is placed in its page).
  void setHeadingFont(const QFont& font);
  const QList<StockReportRow>& rows() const { return rows_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
  QString textOf(const StockReportRow& row, int column) const;

  QList<StockReportRow> rows_;
  QStringList headers_;
  QFont headingFont_;
};
