/*
 * Plays the owner's two ways of selling: a wholesale sale on credit with part of it paid in cash,
 * and a one-click sale from the quick sell grid. Both start from the sale page on the tab they
 * need. The wholesale step adds the customer, opens the sale form, saves the sale and then the
 * payment, and answers with the receipt numbers. The quick sale looks up the item's id, clicks its
 * tile and waits for an undo entry. A form or panel saves in the background, so each change is
 * waited out and then checked.
 */
#include "owner_day_sales.h"

#include "common/record_list_clicks.h"
#include "journey_dialogs.h"
#include "journey_ui.h"
#include "ui/kit/memory_text_field.h"
#include "ui/kit/number_field.h"
#include "ui/sales/customer_cards.h"
#include "ui/sales/payment_row_card.h"
#include "ui/sales/quick_sell_delegate.h"
#include "ui/sales/quick_sell_panel.h"
#include "ui/sales/sale_card.h"
#include "ui/sales/sale_form_page.h"
#include "ui/sales/sale_mode_toggle.h"
#include "ui/sales/sale_page.h"
#include "ui/sales/sale_row_editor.h"

#include <QJsonArray>
#include <QCheckBox>
#include <QListView>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>

namespace {

// Opens the sale page and clicks a tab only if another one is current. The tab's enum value is
// also its index in the tab bar.
SalePage& journeySalePageOn(JourneyDevice& device, SalePage::Tab tab) {
  auto& page = device.open<SalePage>(QStringLiteral("sale"));
  if (page.currentTab() != tab) {
    QTest::mouseClick(page.tabBar(), Qt::LeftButton, Qt::NoModifier, page.tabBar()->tabRect(tab).center());
    journeySettle();
  }
  journeyNeed(page.currentTab() == tab, QStringLiteral("the sale page did not change its tab"));
  return page;
}

void journeyWaitForForm(SaleFormPage& form) {
  journeyWaitFor([&form] { return !form.isBusy(); }, QStringLiteral("the sale form's change"));
  journeySettle();
}

// Types the rows into the form's new sale, marks it credit, saves it.
void journeyTypeCreditSale(SaleFormPage& form, const QJsonArray& rows) {
  journeyNeed(!form.cards().isEmpty(), QStringLiteral("the form offers no new sale"));
  // The new, unsaved sale is the first of the form's cards.
  SaleCard* card = form.cardOf(form.cards().first()->sale().saleId);
  journeyNeed(card != nullptr && card->isEditing(), QStringLiteral("the new sale is not open for typing"));
  // Item rows are added only as needed: with two rows to type and one editor open, the first pass
  // adds none and the second adds one.
  for (int at = 0; at < rows.size(); ++at) {
    while (card->rowEditors().size() <= at) journeyClick(card->addButton(), QStringLiteral("Add item"));
    SaleRowEditor* row = card->rowEditors()[at];
    const QJsonObject typed = rows[at].toObject();
    journeyType(row->itemField()->lineEdit(), journeyText(typed, "item"));
    // Taking the focus away ends the item entry, as leaving the field would, before the quantity
    // and rate are typed.
    row->itemField()->lineEdit()->clearFocus();
    journeyType(row->quantityField(), journeyText(typed, "quantity"));
    journeyType(row->rateField(), journeyText(typed, "rate"));
  }
  // Credit is clicked only when the sale is not yet on credit; the check after it holds in either
  // case.
  if (!card->isLoan()) journeyClick(card->creditButton(), QStringLiteral("Credit"));
  journeyNeed(card->isLoan(), QStringLiteral("the sale is not on credit"));
  // A saved sale stays in the form and a fresh blank one joins it, so success shows as one card
  // more: for a new customer, 1 before and 2 after.
  const qsizetype before = form.cards().size();
  journeyClick(card->saveEditButton(), QStringLiteral("Save"));
  journeyWaitForForm(form);
  journeyNeed(form.cards().size() == before + 1, QStringLiteral("the sale was not saved"));
}

// Expects no other payment row to be open: the new row is taken as the first, and an empty list
// after the save is the proof that it was stored.
void journeyPayCash(SaleFormPage& form, const QString& amount) {
  journeyClick(form.addPaymentButton(), QStringLiteral("Add Payment"));
  journeyNeed(!form.paymentRows().isEmpty(), QStringLiteral("no payment row opened"));
  PaymentRowCard* card = form.paymentCardOf(form.paymentRows().first()->base.paymentId);
  journeyNeed(card != nullptr, QStringLiteral("the payment row has no card"));
  journeyType(card->amountField(), amount);
  journeyClick(card->saveButton(), QStringLiteral("Save payment"));
  journeyWaitForForm(form);
  journeyNeed(form.paymentRows().isEmpty(), QStringLiteral("the payment was not saved"));
}

// The customer must be new, as the step adds them itself. With the owner's day's fields the sale
// is 4 x 70 + 10 x 40 = 680, and the 300 paid afterwards leaves 380 owed.
QJsonObject journeyWholesaleSale(JourneyDevice& device, const QJsonObject& fields) {
  SalePage& page = journeySalePageOn(device, SalePage::wholesaleTab);
  const QString customer = journeyText(fields, "customer");
  journeyClick(page.addButton(), QStringLiteral("Add Customer"));
  journeyFillCustomerDialog(device, customer, journeyText(fields, "phone"));
  journeyWaitFor([&] { return shownListCard(*page.customerList(), customer) != nullptr; },
                 QStringLiteral("the customer's card"));
  const QString why = clickListCardAction(*page.customerList(), customer, CustomerActions::kOpen);
  journeyNeed(why.isEmpty(), why);
  auto& form = device.topAs<SaleFormPage>();
  journeyTypeCreditSale(form, fields.value(QStringLiteral("rows")).toArray());
  journeyPayCash(form, journeyText(fields, "paid"));
  // The receipt numbers of the form's cards, the new sale's first.
  QJsonArray numbers;
  // JSON numbers are doubles, hence the conversion; whole numbers stay exact up to 2^53.
  for (const SaleCardHolderPtr& card : form.cards()) numbers.append(double(card->sale().receiptNo));
  return {{QStringLiteral("saleNumbers"), numbers}};
}

QJsonObject journeyQuickSale(JourneyDevice& device, const QJsonObject& fields) {
  // One walk-in customer (the page's multi-row switch off): the retail tab holds its sale form.
  SalePage& page = journeySalePageOn(device, SalePage::retailTab);
  journeyNeed(!page.multiRowSwitch()->isChecked(), QStringLiteral("the retail tab lists several walk-in rows"));
  auto& form = *journeyShown<SaleFormPage>(page);
  journeyMarkAction();
  QTest::mouseClick(form.modeToggle()->quickSellTab(), Qt::LeftButton);
  journeySettle();
  QuickSellPanel* panel = form.quickSellPanel();
  journeyNeed(panel != nullptr && panel->isVisible(), QStringLiteral("the quick sell grid is not shown"));
  QString itemId;
  // The panel knows its tiles by item id, so the name is resolved here. Deleted items are passed
  // over, or one that once had the same name could be picked.
  for (const Item& item : device.services().state.items)
    if (!item.deleted && item.name == journeyText(fields, "item")) itemId = item.itemId;
  journeyNeed(!itemId.isEmpty(), QStringLiteral("no such item"));
  // Counted before the click, because earlier quick sales may have left entries of their own on
  // the undo stack.
  const qsizetype before = panel->undoStack().size();
  const QRect tile = panel->tileRect(itemId);
  journeyNeed(!tile.isEmpty(), QStringLiteral("the item's tile is not on screen"));
  // Aims at the part of the tile that sells, not at the middle of the whole tile.
  QTest::mouseClick(panel->grid()->viewport(), Qt::LeftButton, {}, QuickSellDelegate::sellArea(tile).center());
  // Both conditions are needed: the new undo entry shows that the sale was made, and the idle tile
  // that its work is over.
  journeyWaitFor([&] { return panel->undoStack().size() > before && !panel->tileState(itemId).busy; },
                 QStringLiteral("the quick sale"));
  return {};
}

}  // namespace

// These names must match the "step" values that ownerDayWholesaleSale and ownerDayQuickSale put
// into their JSON.
JourneySteps ownerDaySaleSteps() {
  return {{QStringLiteral("wholesaleSale"), journeyWholesaleSale}, {QStringLiteral("quickSale"), journeyQuickSale}};
}
