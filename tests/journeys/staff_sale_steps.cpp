/*
 * Lets a staff member change a quantity in a customer's latest sale and lets the owner confirm
 * that change from the approvals list. The edit works on the sale form and then compares the typed
 * quantity with the stored state, not just with what the card shows. The confirmation works on
 * another page and knows the sale only by its card's title. Both wait for the screen to finish
 * before they answer, because lists and cards may be rebuilt while a step runs.
 */
#include "staff_steps.h"

#include "common/record_list_clicks.h"
#include "journey_ui.h"
#include "ui/access/review_card_parts.h"
#include "ui/approvals/pending_approvals_page.h"
#include "ui/kit/editor_card_list.h"
#include "ui/kit/memory_text_field.h"
#include "ui/kit/number_field.h"
#include "ui/kit/record_list_panel.h"
#include "ui/sales/customer_cards.h"
#include "ui/sales/sale_card.h"
#include "ui/sales/sale_form_page.h"
#include "ui/sales/sale_page.h"
#include "ui/sales/sale_row_editor.h"
#include "ui/shell/home_page.h"

#include <QJsonArray>
#include <QPointer>
#include <QPushButton>

namespace {

// The customer's latest saved sale, unfolded on the customer's sale form.
SaleCard& staffUnfoldLatestSale(JourneyDevice& device, const QString& customer) {
  auto& page = device.open<SalePage>(QStringLiteral("sale"));
  journeyWaitFor([&] { return shownListCard(*page.customerList(), customer) != nullptr; },
                 QStringLiteral("the card of ") + customer);
  const QString why = clickListCardAction(*page.customerList(), customer, CustomerActions::kOpen);
  journeyNeed(why.isEmpty(), why);
  auto& form = device.topAs<SaleFormPage>();
  // The first card is the new, unsaved sale, so a saved one exists only from the second card on;
  // index 1 below depends on this.
  journeyNeed(form.cards().size() > 1, QStringLiteral("the customer has no saved sale"));
  // The latest saved sale is folded under the new one: a click on its row unfolds it.
  const QString saleId = form.cards()[1]->sale().saleId;
  const QString rowId = saleId;
  // The row must be scrolled into view and the layout settled before its rectangle is read, or the
  // click could land outside the viewport.
  form.list()->scrollToRecord(rowId);
  journeySettle();
  const QRect row = form.list()->rowRect(rowId);
  journeyMarkAction();
  // The click goes 12 pixels below the row's top edge, whatever its height: a row starting at y
  // 100 is clicked at y 112.
  QTest::mouseClick(form.list()->viewport(), Qt::LeftButton, {}, QPoint(row.center().x(), row.top() + 12));
  journeySettle();
  // Looked up again by id after the click, as the sale gets its card only when unfolded.
  SaleCard* card = form.cardOf(saleId);
  journeyNeed(card != nullptr, QStringLiteral("the sale did not unfold"));
  return *card;
}

// The quantity of `item` in the stored sale.
double staffSoldQuantity(const AppState& state, const QString& saleId, const QString& item) {
  // Skips deleted lines and answers the first live one of that item. With no such sale or line the
  // answer is -1, which cannot be mistaken for a sold quantity of 0 or more.
  for (const Sale& sale : state.sales)
    if (sale.saleId == saleId)
      for (const SaleLine& line : sale.lines)
        if (!line.deleted && line.itemName == item) return line.quantity;
  return -1;
}

// Needs `customer`, `item` and `quantity`. One button serves both ends of the edit: its first
// click opens the sale for editing, its second saves it.
QJsonObject staffEditSale(JourneyDevice& device, const QJsonObject& fields) {
  // The sync the sale asked for may still bring rows that redraw the form: it ends first.
  AppServices& services = device.services();
  journeyWaitFor([&services] { return !services.sync.isSyncing(); }, QStringLiteral("a running sync to end"));
  SaleCard& card = staffUnfoldLatestSale(device, journeyText(fields, "customer"));
  // Kept as a copy because the card may be gone by the time the stored sale is looked up.
  const QString saleId = card.holder()->sale().saleId;
  journeyClick(card.saveEditButton(), QStringLiteral("Edit"));
  journeyNeed(card.isEditing(), QStringLiteral("the sale did not open for editing"));
  SaleRowEditor* edited = nullptr;
  // The item must match the row's text exactly; if two rows hold it, the last one is edited.
  for (SaleRowEditor* row : card.rowEditors())
    if (row->itemField()->lineEdit()->text() == journeyText(fields, "item")) edited = row;
  journeyNeed(edited != nullptr, QStringLiteral("the sale has no row of ") + journeyText(fields, "item"));
  journeyType(edited->quantityField(), journeyText(fields, "quantity"));
  auto& form = device.topAs<SaleFormPage>();
  // The list may rebuild the card once the state took the edit.
  QPointer<SaleCard> saving(&card);
  journeyClick(card.saveEditButton(), QStringLiteral("Save"));
  // Either sign of the end will do, a card that was replaced or one that left editing, but the
  // form must also have stopped being busy.
  journeyWaitFor([&] { return !form.isBusy() && (!saving || !saving->isEditing()); },
                 QStringLiteral("the edit to be saved"));
  const double stored = staffSoldQuantity(services.state, saleId, journeyText(fields, "item"));
  // Typing 6 passes only if the state holds exactly 6; a message saying -1 means that the live
  // line was not found at all.
  journeyNeed(stored == journeyText(fields, "quantity").toDouble(),
              QStringLiteral("the sale holds %1 after the edit").arg(stored));
  return {};
}

// Also reads `picture`, the stem of the screenshot's name: "day" gives "day-pending". Titles and
// picture are taken before the confirmation, since the confirmed entry then leaves the list.
QJsonObject staffConfirmEdit(JourneyDevice& device, const QJsonObject& fields) {
  journeyClick(journeyShown<QAbstractButton>(device.home(), QStringLiteral("approvalsButton")),
               QStringLiteral("Approvals"));
  auto& page = device.topAs<PendingApprovalsPage>();
  RecordListPanel* list = page.list();
  QJsonArray listed;
  QString sale;
  for (const RecordCard* card : shownListCards(*list)) {
    listed.append(card->title);
    // With several sales waiting, the last one listed is confirmed.
    if (card->title.startsWith(QStringLiteral("Sale #"))) sale = card->title;
  }
  journeyNeed(!sale.isEmpty(), QStringLiteral("no sale awaits a decision"));
  device.picture(journeyText(fields, "picture") + QStringLiteral("-pending"));
  const QString why = clickListCardAction(*list, sale, ReviewCardActions::kConfirm);
  journeyNeed(why.isEmpty(), why);
  // The entry is recognised by its title alone, so a second entry with the same title would keep
  // this wait from ending.
  journeyWaitFor([&] { return shownListCard(*list, sale) == nullptr; }, QStringLiteral("the sale to leave the list"));
  return {{QStringLiteral("listed"), listed}};
}

}  // namespace

JourneySteps staffSaleSteps() {
  return {{QStringLiteral("editSale"), staffEditSale}, {QStringLiteral("confirmEdit"), staffConfirmEdit}};
}
