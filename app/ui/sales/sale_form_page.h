#pragma once

// The sales of one customer: every live sale as an editable card (SaleCard), merged by date with
// the customer's separate payments, under a header with the customer's name, agent and balance,
// with "Add Sale" and "Add Payment" above and the total of the customer's sales below. A stored
// payment is painted with Edit and delete; a new payment, or one opened with Edit, is an editor
// card (PaymentRowCard) until it is saved (stored under its own id: an edit replaces the payment)
// or deleted.
//
// The page follows the business state without throwing away typed input: while any card holds
// unsaved rows a change of the sales is only noted, and the cards are brought in step once the
// last unsaved card is saved or cleared. Cards are kept by sale id (SaleCardHolder), so a card's
// rows, cursor and focus survive every refresh. Only the cards being edited (the blank one, an
// unfolded one) are widgets (SaleCard); folded cards and payments are painted rows of the list
// (SaleRowPainter, EditorCardList), so a customer with thousands of sales opens at once.
//
// Leaving with unsaved rows is refused with "Please save or delete unsaved sales".

#include "domain/form_memory_suggestion.h"
#include "records/sale.h"
#include "ui/kit/page.h"
#include "ui/kit/page_services.h"
#include "ui/kit/record_list_model.h"
#include "ui/sales/sale_card_host.h"
#include "ui/sales/sale_card_look.h"
#include "ui/sales/payment_row_card.h"
#include "ui/sales/sale_form_rules.h"

#include <QHash>
#include <memory>
#include <optional>

class EditorCardList;
class PageTitleBar;
class QLabel;
class QPushButton;
class QStackedLayout;
class QVBoxLayout;
class QuickSellPanel;
class SaleCard;
class SaleFormHeader;
class SaleModeToggle;
class SaleRowPainter;

class SaleFormPage : public Page, public SaleCardHost, public PaymentRowHost {
  Q_OBJECT

public:
  struct Options {
    // Only the form: no title bar, no customer header, no leave guard.
    bool embedded = false;
    bool retailMode = false;
  };

  // `seed` names the customer (its id, name and phone); the page shows all its sales.
  SaleFormPage(PageServices services, const Sale& seed, Options options, QWidget* parent = nullptr);
  ~SaleFormPage() override;

  // The page's own looks, as rules of the application's sheet (ScreenRules).
  static QString sheetRules();

  // The page's operations, as its controls run them.
  void addSaleCard();
  // "Add Payment": a new payment row on top while the customer owes something.
  void addPaymentRow();
  Task<bool> maybeLeave() override;
  // A retail form: its cards or the item grid, as the shared quick-sell setting says. Going to the
  // grid while a card holds unsaved rows asks first; coming back loads the cards afresh.
  Task<> setQuickSellMode(bool quickSell);
  bool quickSellShown() const { return quickSellShown_; }
  QuickSellPanel* quickSellPanel() const { return quickSell_; }
  SaleModeToggle* modeToggle() const { return modeToggle_; }

  const QList<SaleCardHolderPtr>& cards() const { return cards_; }
  QString scope() const { return scope_; }
  double pageTotal() const;
  // The card widget showing the sale, when it is in view (or held with typed rows).
  SaleCard* cardOf(const QString& saleId) const;
  EditorCardList* list() const { return list_; }
  PageTitleBar* titleBar() const { return titleBar_; }
  SaleFormHeader* header() const { return header_; }
  QPushButton* addSaleButton() const { return addSale_; }
  QPushButton* addPaymentButton() const { return addPayment_; }
  const QList<CustomerPaymentRowPtr>& paymentRows() const { return paymentRows_; }
  // The editor of an open payment row, when it is in view.
  PaymentRowCard* paymentCardOf(const QString& paymentId) const;
  QLabel* totalLabel() const { return total_; }
  bool hasPendingSync() const { return pendingSync_; }
  // How a folded card of the sale shows (as the list paints it).
  SaleCardLook lookOf(const SaleCardHolder& holder) const;
  // A painted row's action pressed: unfold the card, or decide on its sale.
  void act(const QString& entryId, const QString& action);

  // SaleCardHost
  PageServices services() const override { return s_; }
  Page* page() override { return this; }
  SaleCardHolderPtr holderOf(const QString& entryId) const override;
  SaleCardHolderPtr holderAt(const QModelIndex& index) const override;
  SaleCardSettings cardSettings() const override;
  const QStringList& categoryOptions() const override;
  void cardStored(const SaleCardHolderPtr& holder, std::int64_t salesBefore) override;
  void cardSaved(const SaleCardHolderPtr& holder) override;
  void cardFoldChanged() override;
  void cardDeleted(const SaleCardHolderPtr& holder) override;
  void cardUnsavedCleared() override;

  // PaymentRowHost
  CustomerPaymentRowPtr paymentRowOf(const QString& entryId) const override;
  int paymentNumberOf(const QString& entryId) const override;
  bool paymentsChangeable() const override;
  void savePaymentRow(const CustomerPaymentRowPtr& row) override;
  void deletePaymentRow(const CustomerPaymentRowPtr& row) override;
  void pickPaymentBank(const CustomerPaymentRowPtr& row) override;

protected:
  void showEvent(QShowEvent* event) override;

signals:
  // Back was pressed and the page agreed to go.
  void closeRequested();

private:
  Sale newBlankSale();
  void focusStart();
  // The held sales and payments of the page's customer, found through the state's indexes (the
  // sales where the state holds them, valid until its next write).
  QList<const Sale*> scopeSalesNow() const;
  QList<CustomerPayment> scopePaymentsNow() const;
  bool isStored(const QString& saleId) const;
  void handleSalesChanged();
  // Brings the cards in step if a refresh waits and no card holds typed rows; says whether it did.
  bool flushPendingSyncIfSafe();
  Task<> decide(SaleCardHolderPtr holder, QString action);
  // A painted payment's action: open it for editing, or delete it.
  void actOnPayment(const QString& paymentId, const QString& action);
  Task<> savePaymentFlow(CustomerPaymentRowPtr row);
  // Deletes the stored payment `paymentId` (none: nothing stored), after taking `row` (if any) off.
  Task<> deletePaymentFlow(CustomerPaymentRowPtr row, QString paymentId);
  Task<> pickBankFlow(CustomerPaymentRowPtr row);
  // Redraws the open row's card (busy, bank) without touching what is typed.
  void refreshPaymentCard(const CustomerPaymentRowPtr& row);
  void syncCards();
  // The cards made afresh from the business state (no unsaved rows kept), a blank one on top.
  void reloadCards();
  void addQuickSell(QVBoxLayout* content);
  // The cards' list, or the "no sales yet" note in its place.
  QStackedLayout* buildList();
  // The counters and notifiers the form follows.
  void followState();
  // Shows the mode the setting holds; a form with unsaved rows keeps its cards in view.
  void followQuickSellSetting();
  // The list and every card in view shown anew (rights, holders, entries).
  void rebuild();
  RecordListModel::Rows rows() const;
  // The entry behind a row of the list's model (null: none).
  const SaleFormEntry* entryAt(const QModelIndex& index) const;
  // The row of the entry with that list id (-1: none).
  int entryRowOf(const QString& id) const;
  int estimatedHeight(const QModelIndex& index) const;
  void refreshHeader();
  void refreshTotal();
  void showTotal(double total);
  void refreshControls();

  PageServices s_;
  const Options options_;
  const QString customerName_;
  const QString customerId_;
  const QString phone_;
  const QString scope_;
  // The stored sales where the state holds them now, by id: the cards copy their sale through it
  // when first read.
  const std::shared_ptr<const HeldSaleLookup> heldSales_;
  bool taxEnabled_ = false;
  double taxPercentage_ = 0;
  bool pendingSync_ = false;
  // The sales' change counter when the cards were last brought in step with the business state.
  std::int64_t syncedSales_ = 0;
  // The card whose save is the one change of the sales since then (null: none known): bringing
  // the cards in step only moves it to its place.
  SaleCardHolderPtr storedCard_;
  bool startFocused_ = false;
  bool quickSellShown_ = false;
  QList<SaleCardHolderPtr> cards_;
  QList<CustomerPayment> payments_;
  // The payment rows being written or edited, newest first.
  QList<CustomerPaymentRowPtr> paymentRows_;
  QList<SaleFormEntry> entries_;
  // The list ids of the entries, row by row.
  QStringList entryIds_;
  // The rows by id, made when an id is first looked up after a rebuild: the list finds its rows
  // by position, and a busy customer's thousands of ids are hashed only when a look-up needs them.
  mutable std::optional<QHash<QString, int>> entryRows_;
  // Made on first use and again when the items' categories (`optionsItemCategories_`, as the
  // options were made from them) moved. The remembered categories are read from every purchase
  // and sale line, so they are taken again only when the purchases change: a sale's categories
  // are chosen from these options.
  mutable std::optional<QStringList> categoryOptions_;
  mutable QStringList optionsItemCategories_;
  mutable std::optional<QList<FormMemorySuggestion>> rememberedCategories_;

  PageTitleBar* titleBar_ = nullptr;
  SaleFormHeader* header_ = nullptr;
  QPushButton* addSale_;
  QPushButton* addPayment_;
  RecordListModel* model_;
  EditorCardList* list_;
  std::unique_ptr<SaleRowPainter> painter_;
  QStackedLayout* bodies_;
  QLabel* empty_;
  QLabel* total_;
  SaleModeToggle* modeToggle_ = nullptr;
  QuickSellPanel* quickSell_ = nullptr;
};
