#pragma once

// The sales of one customer: every live sale as an editable card (SaleCard), merged by date with
// the customer's separate payments, under a header with the customer's name, agent and balance,
// with "Add Sale" above and the total of the customer's sales below.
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
#include "ui/sales/sale_form_rules.h"

#include <QHash>
#include <memory>
#include <optional>

class EditorCardList;
class PageTitleBar;
class QLabel;
class QPushButton;
class QStackedLayout;
class SaleCard;
class SaleFormHeader;
class SaleRowPainter;

class SaleFormPage : public Page, public SaleCardHost {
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

  // The page's operations, as its controls run them.
  void addSaleCard();
  Task<bool> maybeLeave() override;

  const QList<SaleCardHolderPtr>& cards() const { return cards_; }
  QString scope() const { return scope_; }
  double pageTotal() const;
  // The card widget showing the sale, when it is in view (or held with typed rows).
  SaleCard* cardOf(const QString& saleId) const;
  EditorCardList* list() const { return list_; }
  PageTitleBar* titleBar() const { return titleBar_; }
  SaleFormHeader* header() const { return header_; }
  QPushButton* addSaleButton() const { return addSale_; }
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
  SaleCardSettings cardSettings() const override;
  const QStringList& categoryOptions() const override;
  void cardSaved(const SaleCardHolderPtr& holder) override;
  void cardFoldChanged() override;
  void cardDeleted(const SaleCardHolderPtr& holder) override;
  void cardUnsavedCleared() override;

protected:
  void showEvent(QShowEvent* event) override;

signals:
  // Back was pressed and the page agreed to go.
  void closeRequested();

private:
  Sale newBlankSale();
  void focusStart();
  // The held sales and payments of the page's customer, found through the state's indexes.
  QList<Sale> scopeSalesNow() const;
  QList<CustomerPayment> scopePaymentsNow() const;
  bool isStored(const QString& saleId) const;
  void handleSalesChanged();
  // Brings the cards in step if a refresh waits and no card holds typed rows; says whether it did.
  bool flushPendingSyncIfSafe();
  Task<> decide(SaleCardHolderPtr holder, QString action);
  void syncCards();
  // The list and every card in view shown anew (rights, holders, entries).
  void rebuild();
  RecordListModel::Rows rows() const;
  int estimatedHeight(const QModelIndex& index) const;
  void refreshHeader();
  void refreshTotal();
  void refreshControls();

  PageServices s_;
  const Options options_;
  const QString customerName_;
  const QString customerId_;
  const QString phone_;
  const QString scope_;
  bool taxEnabled_ = false;
  double taxPercentage_ = 0;
  bool pendingSync_ = false;
  bool startFocused_ = false;
  QList<SaleCardHolderPtr> cards_;
  QList<CustomerPayment> payments_;
  QList<SaleFormEntry> entries_;
  QHash<QString, int> entryRows_;
  // Made on first use and again after the items changed. The remembered categories are read
  // from every purchase and sale line, so they are taken again only when the purchases change:
  // a sale's categories are chosen from these options.
  mutable std::optional<QStringList> categoryOptions_;
  mutable std::optional<QList<FormMemorySuggestion>> rememberedCategories_;

  PageTitleBar* titleBar_ = nullptr;
  SaleFormHeader* header_ = nullptr;
  QPushButton* addSale_;
  RecordListModel* model_;
  EditorCardList* list_;
  std::unique_ptr<SaleRowPainter> painter_;
  QStackedLayout* bodies_;
  QLabel* empty_;
  QLabel* total_;
};
