#pragma once

// The editable card of one sale on a customer's sale form. Collapsed, it shows its title, date,
// products and total; expanded, its product rows (SaleRowEditor), cash or credit, the date and
// time, the total and the Save/Edit button. A saved sale opens locked; Edit unlocks it for a
// user who may update sales, and a new sale opens in edit mode.
//
// The card edits a copy: its rows and the sale a save builds (SaleCardRules) leave the business
// state untouched until the state's own save accepts the whole sale. A refused save (stock,
// rights, a read-only device) keeps every typed row and changes nothing.
//
// The card is bound to its sale by the page's holder (SaleCardHolder): rows typed and not saved
// mark the holder, so the page defers its refresh and the list keeps the card with its input.

#ifndef Q_MOC_RUN
#include "async/task.h"
#endif
#include "domain/suggestion_ranking.h"
#include "ui/kit/editor_card.h"
#include "ui/sales/sale_card_host.h"
#include "ui/sales/sale_card_rules.h"
#include "ui/sales/sale_row_painter.h"

#include <QList>
#include <optional>

class ChoiceChips;
class DateField;
class ElidedLabel;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class SaleRowEditor;
class TimeField;

class SaleCard : public EditorCard {
  Q_OBJECT

public:
  static constexpr int kWideFrom = SaleRowPainter::kWideFrom;

  SaleCard(SaleCardHost& host, QWidget* parent = nullptr);

  // The looks of the card's parts, as rules of the application's sheet (ScreenRules).
  static QString sheetRules();

  void bind(const QModelIndex& index) override;
  bool hasUnsavedInput() const override;

  // The card's operations, as its controls run them.
  Task<> save(bool silent = false);
  Task<> deleteRow(int index);
  Task<> deleteSale();
  Task<> confirmReview();
  Task<> restoreOrRevertReview();
  void toggleExpanded();
  void enterEditMode();
  void addProduct();
  void setLoan(bool loan);

  const SaleCardHolderPtr& holder() const { return holder_; }
  bool isEditing() const { return editing_; }
  bool isLocked() const;
  bool isLoan() const { return loan_; }
  QList<SaleRow> rows() const;
  QList<SaleRowEditor*> rowEditors() const { return rowEditors_; }
  QPushButton* saveEditButton() const { return saveEdit_; }
  QPushButton* receiptButton() const { return receipt_; }
  // "Receipt / Out Pass": the receipt of the stored sale, or of the rows typed when it has none.
  void offerReceipt();
  QToolButton* addButton() const { return add_; }
  QToolButton* deleteSaleButton() const { return deleteSale_; }
  // The review's parts: null until the card first shows a pending change.
  QToolButton* confirmButton() const { return confirm_; }
  QToolButton* restoreButton() const { return restore_; }
  QLabel* reviewChip() const { return chip_; }
  QLabel* titleLabel() const { return title_; }
  QLabel* grandTotalLabel() const { return grandTotal_; }
  QPushButton* creditButton() const;
  DateField* dateField() const { return dateField_; }
  TimeField* timeField() const { return timeField_; }

protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  void buildHeader();
  // The products, total and kind in a folded wide card's header: made when first shown (an
  // expanded card, the blank one above all, never shows them).
  void ensureInlineParts();
  // The review's confirm and restore buttons and its chip: made for the first pending change.
  void ensureReviewParts();
  void buildBody();
  // The products and total under a folded card's header on a narrow list: made when first shown
  // (a card being edited, the blank one above all, never shows it).
  void ensureSummary();
  // The editable body is made when the card is first expanded or edited: a collapsed card is
  // its header and summary only.
  void ensureBody();
  void loadEditors();
  void refreshBody();
  void paintHeaderLook(const QColor& colour, bool expanded, bool pending, bool pendingDelete);
  // Rows from the holder's sale, unless the sale is the one already loaded.
  void loadRows(bool onlyWhenChanged);
  SaleRowEditor* appendRow(const SaleRow& row);
  // A new row editor, wired to the card, not placed yet.
  SaleRowEditor* makeRowEditor();
  void removeRowAt(int index);
  SaleRow blankRow() const;
  void rowEdited();
  void pickSuggestion(SaleRowEditor* editor, const FormMemorySuggestion& suggestion);
  void syncUnsavedFlag();
  // Shows everything that is not typed text: rights, lock, accent, header, totals, layout.
  void refresh();
  void refreshTotals();
  void refreshHeader();
  void refreshSummary();
  void arrange();
  QColor accent() const;
  SaleStockView stockView() const;
  SuggestionRanking itemRanking() const;
  Task<> saveFlow(bool silent);

  SaleCardHost& host_;
  SaleCardHolderPtr holder_;
  SaleCardSettings settings_;
  QString loadedFingerprint_;
  // The date and time being edited: the sale's own until the user picks another minute.
  DateTime saleDate_;
  bool editing_ = false;
  bool loan_ = false;
  bool wide_ = true;
  // The width class the footer is placed for (none until the body is built).
  std::optional<bool> footerWide_;
  QString headerLook_;
  // The editing state the save button's text and icon show (none until the body is built).
  std::optional<bool> saveShowsEditing_;
  // The colour the add button's icon is drawn in (invalid until the body is built).
  QColor addIconColour_;

  QVBoxLayout* root_;
  QWidget* header_;
  QToolButton* expand_;
  QLabel* title_;
  QLabel* date_;
  ElidedLabel* headerProducts_ = nullptr;
  QLabel* headerTotal_ = nullptr;
  QLabel* headerKind_ = nullptr;
  QLabel* headerSaved_ = nullptr;
  QToolButton* confirm_ = nullptr;
  QToolButton* restore_ = nullptr;
  QLabel* chip_ = nullptr;
  QToolButton* deleteSale_;

  QWidget* body_ = nullptr;
  QWidget* dateLine_ = nullptr;
  DateField* dateField_ = nullptr;
  TimeField* timeField_ = nullptr;
  // Cash or credit.
  ChoiceChips* toggle_ = nullptr;
  QVBoxLayout* rowsBox_ = nullptr;
  QList<SaleRowEditor*> rowEditors_;
  // Rows taken off, hidden, waiting to be added again.
  QList<SaleRowEditor*> spareRows_;
  QWidget* footer_ = nullptr;
  // The footer's second line on a narrow card: the receipt and save buttons (empty when wide).
  QHBoxLayout* footerLower_ = nullptr;
  QLabel* grandTotal_ = nullptr;
  QToolButton* add_ = nullptr;
  QPushButton* saveEdit_ = nullptr;
  QPushButton* receipt_ = nullptr;

  QWidget* summary_ = nullptr;
  QLabel* summaryLines_ = nullptr;
  QLabel* summaryMore_ = nullptr;
  QLabel* summaryTotal_ = nullptr;
  QLabel* summaryKind_ = nullptr;
};
