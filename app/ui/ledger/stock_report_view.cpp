/*
 * Fits a table of one day's stock, and the totals shown with it, to the width the view has. New
 * rows are first summed by the ledger service for the tiles, then handed to the model, and then
 * the table is fitted; a resize runs only the fitting. The fitting chooses a width stage and gives
 * it and the fonts to the model and header before it measures any column, since the measured
 * widths depend on them.
 */
#include "ui/ledger/stock_report_view.h"

#include "domain/ledger/ledger_service.h"
#include "ui/kit/surface_roles.h"
#include "ui/ledger/ledger_figure_grid.h"
#include "ui/ledger/stock_report_rules.h"
#include "ui/ledger/stock_report_model.h"

#include <QHeaderView>
#include <QResizeEvent>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

StockReportView::StockReportView(QWidget* parent)
    : QWidget(parent), totals_(new LedgerFigureGrid(720, this)), model_(new StockReportModel(this)),
      table_(new QTableView(this)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(totals_);
  table_->setObjectName(QStringLiteral("stockReportTable"));
  table_->setModel(model_);
  table_->setAccessibleName(QStringLiteral("Stock report"));
  table_->verticalHeader()->hide();
  table_->setTextElideMode(Qt::ElideRight);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // It scrolls by pixels, as the column it stands in.
  table_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setSurfaceRole(table_, SurfaceRole::card);
  // An empty report gives the tiles and the table a first state before any resize event arrives.
  setRows({});
}

void StockReportView::setRows(QList<StockReportRow> rows) {
  // The totals are taken first because the next line moves the rows away.
  totals_->setBoxes(StockReportRules::stockTotalTiles(LedgerService().calculateStockReportSummary(rows)));
  model_->setRows(std::move(rows));
  fitTable(width());
}

void StockReportView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fitTable(event->size().width());
}

void StockReportView::fitTable(int availableWidth) {
  using namespace StockReportRules;
  const StockTableLayout layout = stockTableLayout(stockTableStage(availableWidth));
  model_->setStage(layout.stage);
  QFont cells = table_->font();
  // Pixel sizes are whole numbers, so a size of 12.5 would become 13.
  cells.setPixelSize(int(std::lround(layout.cellFontSize)));
  table_->setFont(cells);
  QFont headings = cells;
  headings.setPixelSize(int(std::lround(layout.headerFontSize)));
  headings.setBold(true);
  model_->setHeadingFont(headings);
  // The header's own font sets its narrowest column.
  table_->horizontalHeader()->setFont(headings);
  table_->horizontalHeader()->setFixedHeight(layout.headingRowHeight);
  table_->verticalHeader()->setDefaultSectionSize(layout.minDataRowHeight);
  table_->horizontalHeader()->setStretchLastSection(false);
  // Each fit starts again from the contents' widths; otherwise the spacing added below would pile
  // up with every resize.
  table_->resizeColumnsToContents();
  const int columns = model_->columnCount();
  const int tableWidth = int(stockReportTableWidth(availableWidth));
  int used = 2 * table_->frameWidth();
  for (int c = 0; c < columns; ++c) {
    int width = table_->columnWidth(c) + layout.columnSpacing;
    // The cap includes the spacing: with a limit of 280, contents of 300 plus 20 end at 280 and
    // the text is elided.
    if (c == StockReportModel::description) width = std::min(width, layout.descriptionMaxWidth);
    table_->setColumnWidth(c, width);
    used += width;
  }
  // Room left over goes to the four quantity columns; too little room scrolls sideways.
  const int spare = tableWidth - used;
  // Whole-number division: a spare of 103 adds 25 to each column and leaves 3 pixels unused.
  if (spare > 0)
    for (int c = StockReportModel::opening; c < columns; ++c) table_->setColumnWidth(c, table_->columnWidth(c) + spare / 4);
  table_->setFixedWidth(tableWidth);
}
