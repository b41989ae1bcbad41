#pragma once

// The purchase sheet of one party: the rows of one purchase (PurchaseRowCard), mixed by date with
// the payments made to the party (PurchasePaymentCard), under a header with the party's name, the
// receipt number and the pending balance, with "Add Payment" and "Add Row" above and the total of
// the rows below. The list makes widgets only for the unfolded rows in view and paints the folded
// ones (EditorCardList, PurchaseRowPainter), so a party with thousands of rows opens at once.
//
// The sheet edits its own copy of the purchase and of each row; the business state stores what
// the sheet hands it or refuses it whole, so a refusal leaves the stored purchase, the stock and
// the balances as they were, and the typed rows on the screen. It stores the purchase itself at
// fixed moments (Save Row / Edit, a row delete and its Undo, a payment row delete, leaving), one
// save at a time (AutosavingSheet): a request during a save gives one more save after it, never none.
// A row's stock moves in the same write that stores its line (PurchaseRowOperations), so a line
// and its stock never disagree. A newer version stored elsewhere (a sync) is adopted without
// losing rows typed and not yet saved. A failed save is shown, and leaving after one asks first.

#include "records/purchase.h"
#include "state/purchase_row_operations.h"
#include "state/versioned_cache.h"
#include "ui/kit/page.h"
#include "ui/kit/page_services.h"
#include "ui/kit/record_list_model.h"
#include "ui/purchases/party_payment_rules.h"
#include "ui/purchases/purchase_payment_card.h"
#include "ui/purchases/purchase_row_card.h"
#include "ui/kit/autosaving_sheet.h"

#include <QHash>
#include <memory>
#include <optional>

class EditorCardList;
class FormHeader;
class PageTitleBar;
class PurchaseRowPainter;
class QCheckBox;
class QLabel;
class QLayout;
class QPushButton;

// The purchase sheet's rows, as the autosaving sheet keeps them.
struct PurchaseSheetShape {
  using Record = Purchase;
  using Row = SheetRow;
  // A stored row's delete takes its stock and its expense lines with it.
  using Removed = RemovedPurchaseRow;
  static constexpr QString Row::*key = &SheetRow::lineId;
  static constexpr bool Row::*expanded = &SheetRow::isExpanded;
};
using PurchaseSheet = AutosavingSheet<PurchaseSheetShape>;

class PurchaseSheetPage : public Page, public PurchaseRowHost, public PurchasePaymentHost {
  Q_OBJECT

public:
  // `seed`: a stored purchase of the party, or a new one not stored yet.
  PurchaseSheetPage(PageServices services, const Purchase& seed, QWidget* parent = nullptr);
  ~PurchaseSheetPage() override;
  // The header's looks, for the application's sheet (ScreenRules).
  static QString sheetRules();

  // ---- The sheet's operations, as its controls run them ----

  // A blank row on top, every other row folded; only for a session that may create purchases.
  void addRow();
  // Save Row (lock the row; an inventory row's stock goes in with its line) or Edit (unlock it; its
  // stock comes back out, refused while sales took of it).
  Task<> toggleRowSaved(QString lineId);
  // Deletes the row (its line, its stock and its tied expense lines, in one write) and offers Undo
  // for 4 seconds.
  Task<> deleteRow(QString lineId);
  // Puts the last deleted row back: its line, its stock as one batch and its expense lines.
  Task<> undoDelete();
  // Stores the rows as they stand; a failure is shown. Completes once a save that began after the
  // call has ended; true when it stored (or had nothing to store).
  Task<bool> autosave();
  // The "Add to inv" switch: the default of new rows, remembered as the owner's setting.
  void setAddToInventoryDefault(bool on);
  // "Add Payment": a new payment row on top while something is owed to the party.
  void tryAddPaymentRow();
  // The check mark of a payment row: store it (under its own id) or unlock it for editing.
  Task<> togglePaymentSaved(QString entryId);
  Task<> deletePaymentRow(QString entryId);
  Task<bool> maybeLeave() override;

  // ---- Reading the sheet ----

  const Purchase& purchase() const { return sheet_.record(); }
  const QList<SheetRowPtr>& sheetRows() const { return sheet_.rows(); }
  const QList<SheetPaymentPtr>& paymentRows() const { return payments_; }
  SheetRowPtr rowOf(const QString& lineId) const;
  // The card showing the row, when it is in view.
  PurchaseRowCard* cardOf(const QString& lineId) const;
  PurchasePaymentCard* paymentCardOf(const SheetPaymentPtr& row) const;
  double totalAmount() const;
  bool lastSaveFailed() const { return sheet_.lastSaveFailed(); }
  bool isRowBusy() const { return rowBusy_; }
  bool isSaving() const { return sheet_.isSaving(); }
  bool addToInventoryDefault() const { return addToInventoryDefault_; }
  EditorCardList* list() const { return list_; }
  PageTitleBar* titleBar() const { return titleBar_; }
  QLabel* balanceLabel() const { return balance_; }
  QLabel* totalLabel() const { return total_; }
  QPushButton* addRowButton() const { return addRow_; }
  QPushButton* addPaymentButton() const { return addPayment_; }
  QCheckBox* addToInventorySwitch() const { return addToInventory_; }
  static QString rowEntryId(const QString& lineId) { return QStringLiteral("row:") + lineId; }
  static QString paymentEntryId(const SheetPayment& row) { return QStringLiteral("pay:") + QString::number(row.localIndex); }

  // PurchaseRowHost
  SheetRowPtr sheetRowOf(const QString& entryId) const override;
  SheetRowPtr sheetRowOf(const QModelIndex& index) const override;
  const SheetRow* sheetRowAt(const QModelIndex& index) const override;
  int rowNumberOf(const SheetRowPtr& row) const override;
  bool rowEditable(const SheetRow& row) const override;
  bool rowsChangeable() const override;
  bool rowsDeletable() const override;
  bool wideSheet() const override;
  QStringList categoryOptionsFor(const SheetRow& row) const override;
  SuggestionRanking productRanking() const override;
  void rowEdited(const SheetRowPtr& row) override;
  void quantityRefused(const QString& message) override;
  void toggleRowSaved(const SheetRowPtr& row) override;
  void deleteRow(const SheetRowPtr& row) override;
  void shareRow(const SheetRowPtr& row) override;
  void rowFoldChanged(const SheetRowPtr& row) override;

  // PurchasePaymentHost
  SheetPaymentPtr paymentRowOf(const QString& entryId) const override;
  bool paymentsChangeable() const override;
  bool paymentsDeletable() const override;
  void paymentEdited(const SheetPaymentPtr& row) override;
  void togglePaymentSaved(const SheetPaymentPtr& row) override;
  void deletePaymentRow(const SheetPaymentPtr& row) override;
  void pickPaymentBank(const SheetPaymentPtr& row) override;

signals:
  // The user left the sheet (Back, once it agreed).
  void closeRequested();
  // The sheet's purchase was deleted (its last row deleted here, or elsewhere): it closes.
  void purchaseGone();

protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  // The sheet's parts, top to bottom, what their controls do, and what they follow.
  PageTitleBar* buildTitleBar();
  FormHeader* buildHeader(const Purchase& seed);
  QLayout* buildActionRow();
  EditorCardList* buildList();
  QWidget* buildFooter();
  void connectControls();
  void followState();
  // The rows of the sheet's stored lines, and the first blank one.
  void loadRows();
  bool mayCreate() const;
  // The held purchase of the sheet, live or deleted; null while it is not stored.
  const Purchase* heldPurchase() const;
  // After a write of the sheet's own: the stored purchase as the one the sheet edits.
  void takeStoredVersion();
  void followPurchases();
  void adopt(const Purchase& latest);
  // The save the queue runs: stores the rows, or adopts a newer stored version instead.
  Task<> storeSheet();
  // The toggle's store, checked against what was stored; the message to show when it did not go.
  Task<std::optional<QString>> storeToggle(QString lineId, bool saving, bool intoInventory);
  void undoRow(SheetRow row, bool wasSaved, bool wasSynced);
  void loadPayments();
  Task<> storePayment(SheetPaymentPtr row);
  Task<> removePayment(SheetPaymentPtr row);
  Task<> pickBankFlow(SheetPaymentPtr row);
  void showMessage(const QString& text);
  // Whether the keyboard is in the card of the row `lineId`.
  bool holdsFocus(const QString& lineId) const;
  // Puts the keyboard where typing goes on after the rows changed under it: the product of the
  // row `lineId` while it is open for typing, else the blank row's product when its card is in
  // view, else the row's own card, else Add Row.
  void focusNear(const QString& lineId);
  void rebuild();
  // A press on a painted (folded) row: unfold it, fill its pay, its receipt or its delete.
  void actOnRow(const QString& entryId, const QString& action);
  RecordListModel::Rows rows() const;
  // The sheet row of a list row, or null (a payment); lent for the call.
  const SheetRowPtr* entryRowAt(const QModelIndex& index) const;
  const QHash<QString, SheetRowPtr>& rowsById() const;
  int estimatedHeight(const QModelIndex& index) const;
  void refreshBalance();
  void refreshTotal();
  void refreshControls();

  PageServices s_;
  // The purchase as the sheet edits it, its rows, its saves and the row held for Undo.
  PurchaseSheet sheet_;
  QList<SheetPaymentPtr> payments_;
  int nextPaymentIndex_ = 0;
  bool addToInventoryDefault_ = false;
  bool leaving_ = false;
  // One Save Row / Edit / delete / Undo at a time: a second press while one runs starts nothing.
  bool rowBusy_ = false;
  mutable VersionedCache<QStringList> categories_;
  QStringList entryIds_;
  // The sheet row of each entry, in the same order (null for a payment).
  QList<SheetRowPtr> entryRows_;
  // The model's rows are the entries, in their order: false while the model takes them in.
  bool modelInStep_ = false;
  // The rows by entry id, made when first asked for after the rows changed.
  mutable std::optional<QHash<QString, SheetRowPtr>> rowsById_;
  QHash<QString, SheetPaymentPtr> paymentsById_;
  int arrangedWide_ = -1;
  bool startFocused_ = false;

  PageTitleBar* titleBar_;
  QCheckBox* addToInventory_;
  QLabel* party_;
  QLabel* receipt_;
  QLabel* balance_;
  QPushButton* addPayment_;
  QPushButton* addRow_;
  RecordListModel* model_;
  EditorCardList* list_;
  std::unique_ptr<PurchaseRowPainter> painter_;
  QLabel* total_;
};
