/*
 * Serves a flat, read-only table from a list of report rows that is replaced as a whole. Rows,
 * header labels and heading font change independently: new rows reset the model, while the other
 * two only announce a header change, so the view keeps its selection and scroll position. The
 * order of the `Column` enum drives the texts, the alignment and the header alike.
 */
#include "ui/ledger/stock_report_model.h"

#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_contrast.h"

#include <QFont>

// The labels are filled from the start, so `headerData` has a list to index before any stage is
// set.
StockReportModel::StockReportModel(QObject* parent)
    : QAbstractTableModel(parent), headers_(StockReportRules::stockTableHeaders(StockTableStage::pc)) {}

void StockReportModel::setRows(QList<StockReportRow> rows) {
  // The swap has to happen between these two calls, because the view drops its old indexes on a
  // reset.
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

void StockReportModel::setStage(StockTableStage stage) {
  const QStringList headers = StockReportRules::stockTableHeaders(stage);
  // Labels are compared, not stages, so two stages with the same labels cause no header update.
  if (headers == headers_) return;
  headers_ = headers;
  emit headerDataChanged(Qt::Horizontal, 0, columnCount_ - 1);
}

void StockReportModel::setHeadingFont(const QFont& font) {
  if (font == headingFont_) return;
  headingFont_ = font;
  emit headerDataChanged(Qt::Horizontal, 0, columnCount_ - 1);
}

// A valid parent is a cell, and cells have no children in a table.
int StockReportModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int StockReportModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columnCount_; }

QString StockReportModel::textOf(const StockReportRow& row, int column) const {
  using StockReportRules::formatReportQty;
  switch (column) {
    case serial: return QString::number(row.serialNo);
    case description: return row.description;
    case unit: return row.unit.isEmpty() ? QStringLiteral("-") : row.unit;
    case opening: return formatReportQty(row.opening);
    case received: return formatReportQty(row.received);
    case consumption: return formatReportQty(row.consumption);
    case closing: return formatReportQty(row.closing);
    default: return {};
  }
}

QVariant StockReportModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_.size()) return {};
  const StockReportRow& row = rows_[index.row()];
  const int column = index.column();
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: return textOf(row, column);
    case Qt::TextAlignmentRole:
      // Relies on the quantity columns standing last in the enum: `opening` to `closing` go right,
      // the three before them left. The cast stores the flags as a plain int in the variant.
      return int(column >= opening ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::FontRole: {
      if (column != closing) return {};
      // Only the weight is set; the standard item delegate fills in family and size from the
      // view's font.
      QFont bold;
      bold.setBold(true);
      return bold;
    }
    case Qt::ForegroundRole:
      // The loss colour is adjusted to read on the surface colour, so the table is expected to be
      // drawn on that background.
      if (column == closing && StockReportRules::isShortfall(row.closing))
        return readableText(QColor::fromRgba(theme_colors::kLedgerLoss), QColor::fromRgba(theme_colors::kSurface));
      return {};
    default: return {};
  }
}

QVariant StockReportModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount_) return {};
  // Needs one label for each column, as the section is checked against `columnCount_` and not
  // against the list's length.
  if (role == Qt::DisplayRole) return headers_[section];
  if (role == Qt::TextAlignmentRole)
    return int(section >= opening ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
  if (role == Qt::FontRole) return headingFont_;
  return {};
}
