#pragma once

// The inventory ledger: a filters card, a summary bar of totals and the movement cards, or, with
// the "Items" chip, the daily stock report (totals and a table). The page writes no business
// data: it reads the business state's lists, has the ledger or the stock report built away from
// the UI thread (a change of filters cancels the build it replaces) and remembers the Detail/Summary choice
// through the state. Leaving it asks for a synchronisation shortly after.

#include "ui/documents/pdf_preview_page.h"
#include "ui/kit/page.h"
#include "ui/kit/page_services.h"
#include "ui/kit/record_list_model.h"
#include "ui/ledger/ledger_cards.h"
#include "ui/ledger/ledger_computation.h"
#include "ui/ledger/ledger_filters_card.h"
#include "ui/ledger/ledger_list_rows.h"

#include <QSet>

class ChoiceChips;
class HeaderScrollColumn;
class LedgerFigureGrid;
class PageTitleBar;
class QLabel;
class QToolButton;
class RecordListView;
class StockReportView;

class LedgerPage : public Page {
  Q_OBJECT

public:
  explicit LedgerPage(PageServices services, QWidget* parent = nullptr);
  // The rows shown are freed on a worker: leaving a full-period ledger must not freeze the window.
  ~LedgerPage() override;

  // Leaving by the system's Back: a synchronisation follows shortly, as after the back button.
  Task<bool> maybeLeave() override;

  // The From or To picker, as its button opens it.
  Task<> pickDate(bool from);
  // "Generate Receipt": the preview of what the page shows (the stock report in its mode), or a
  // snack bar when there is nothing to print. A build still running is waited for first.
  Task<> generateReceipt();

  const LedgerFilters& filters() const { return filters_; }
  LedgerViewMode viewMode() const { return viewMode_; }
  // The rows the list shows now, and whether a newer build (of the list or the stock report) is
  // still running.
  const LedgerView& shownView() const { return view_; }
  bool isBuilding() const { return computation_->isRunning(); }
  QString emptyText() const;

  PageTitleBar* titleBar() const { return titleBar_; }
  ChoiceChips* modeSwitch() const { return modeSwitch_; }
  LedgerFiltersCard* filtersCard() const { return filtersCard_; }
  LedgerFigureGrid* summaryBar() const { return summary_; }
  QToolButton* receiptButton() const { return receipt_; }
  RecordListView* list() const { return list_; }
  // The scrolling column: filters and totals above the cards, the stock table or the message.
  HeaderScrollColumn* column() const { return column_; }
  RecordListModel* model() const { return model_; }
  StockReportView* stockReport() const { return stock_; }

signals:
  // The back button: the page's route should close.
  void closeRequested();
  // The list, or the stock report, shows the rows of the latest filters.
  void viewShown();
  // A preview to show over the window (it emits closeRequested when it is done); the receiver
  // takes it.
  void previewRequested(PdfPreviewPage* preview);

private:
  // The column under the title bar: the filters, totals and stock report that scroll away, then
  // the movements' list (or the stock table, or the empty note).
  QWidget* buildHeader();
  void addBodies();
  void ask(LedgerFiltersCard::Ask ask);
  void chooseMode(const QString& label);
  void recordsChanged();
  // Shows the filters and starts building what the mode shows.
  void rebuild();
  void showView(LedgerView view);
  void showStockReport(StockReport report);
  // The stock report starts on the first stock day, which a worker finds: until it is known the
  // From date stays empty and is filled in when the report arrives.
  void takeFirstStockDayAsFrom();
  void layOutRows();
  void toggle(const QString& id);
  void showEmptyState();
  void showStockReportReceipt(QList<StockReportRow> rows);
  RecordListModel::Rows rows() const;
  LedgerRecords records() const;
  QDate today() const;
  QDate defaultFrom() const;

  PageServices s_;
  const LedgerCardIcons icons_;
  LedgerFilters filters_;
  LedgerViewMode viewMode_ = LedgerViewMode::detail;
  QSet<QString> expandedKeys_;
  std::uint64_t recordsVersion_ = 0;
  // The first stock day of the records as they are now, once a stock report found it.
  std::optional<QDate> firstStockDay_;
  bool fromAwaitsFirstStockDay_ = false;
  LedgerView view_;
  LedgerListRows listRows_;

  LedgerComputation* computation_;
  RecordListModel* model_;
  PageTitleBar* titleBar_;
  ChoiceChips* modeSwitch_;
  QToolButton* receipt_;
  LedgerFiltersCard* filtersCard_;
  HeaderScrollColumn* column_;
  LedgerFigureGrid* summary_;
  RecordListView* list_;
  QLabel* empty_;
  QLabel* building_;
  StockReportView* stock_;
};
