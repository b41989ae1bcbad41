/*
 * Plays the owner's dealings with a supplier: adds a party, then fills that party's purchase sheet
 * with the goods bought into inventory. The purchase step opens the party by its card, so the
 * party must have been added before. Each JSON row then goes through the same path: find a blank
 * row, bring its card into view, type the amounts, save, and check that the row counts as saved.
 */
#include "owner_day_purchases.h"

#include "common/record_list_clicks.h"
#include "journey_dialogs.h"
#include "journey_ui.h"
#include "ui/kit/editor_card_list.h"
#include "ui/kit/memory_text_field.h"
#include "ui/kit/number_field.h"
#include "ui/purchases/party_cards.h"
#include "ui/purchases/party_list_page.h"
#include "ui/purchases/purchase_row_card.h"
#include "ui/purchases/purchase_sheet_page.h"
#include "ui/purchases/purchase_sheet_rules.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QPushButton>
#include <QToolButton>

namespace {

// Waits for the new party's card because the purchase step clicks that card to open the sheet.
QJsonObject journeyAddParty(JourneyDevice& device, const QJsonObject& fields) {
  auto& parties = device.open<PartyListPage>(QStringLiteral("purchase"));
  const QString name = journeyText(fields, "name");
  journeyClick(parties.addButton(), QStringLiteral("Add Party"));
  journeyFillCustomerDialog(device, name, journeyText(fields, "phone"));
  journeyWaitFor([&] { return shownListCard(*parties.partyList(), name) != nullptr; },
                 QStringLiteral("the party's card"));
  return {};
}

// The sheet's row card, scrolled into view.
PurchaseRowCard* journeyRowCard(PurchaseSheetPage& sheet, const QString& lineId) {
  // The list is scrolled first because a row out of view may have no card. The list knows rows by
  // an entry id derived from the line id, while cardOf takes the line id itself.
  sheet.list()->scrollToRecord(PurchaseSheetPage::rowEntryId(lineId));
  journeySettle();
  PurchaseRowCard* card = sheet.cardOf(lineId);
  journeyNeed(card != nullptr, QStringLiteral("the purchase row has no card"));
  return card;
}

// A blank row to type into: the one the sheet shows, else a new one from Add Row.
SheetRowPtr journeyBlankRow(PurchaseSheetPage& sheet) {
  for (const SheetRowPtr& row : sheet.sheetRows())
    if (PurchaseSheetRules::isBlankDraft(*row)) return row;
  journeyClick(sheet.addRowButton(), QStringLiteral("Add Row"));
  // Counts on Add Row placing the new row at the front of the sheet.
  return sheet.sheetRows().first();
}

void journeySavePurchaseRow(PurchaseSheetPage& sheet, const QJsonObject& typed) {
  // Only the line id is kept across the save; the row is fetched again by it afterwards, so the
  // check reads the sheet's current state.
  const QString lineId = journeyBlankRow(sheet)->lineId;
  PurchaseRowCard* card = journeyRowCard(sheet, lineId);
  journeyType(card->productField()->lineEdit(), journeyText(typed, "product"));
  journeyType(card->quantityField(), journeyText(typed, "quantity"));
  journeyType(card->rateField(), journeyText(typed, "rate"));
  // The sale price belongs to inventory rows, so this also checks that the inventory switch took
  // effect.
  journeyNeed(card->salePriceField() && card->salePriceField()->isVisibleTo(card),
             QStringLiteral("an inventory row shows its sale price"));
  journeyType(card->salePriceField(), journeyText(typed, "salePrice"));
  journeyClick(card->saveButton(), QStringLiteral("Save Row"));
  journeyWaitFor([&] { return !sheet.isRowBusy(); }, QStringLiteral("the row's save"));
  // A row that is no longer busy may also have failed to save, so the saved mark is what decides.
  const SheetRowPtr saved = sheet.rowOf(lineId);
  journeyNeed(saved && saved->isSaved, QStringLiteral("the row %1 was not saved").arg(journeyText(typed, "product")));
}

QJsonObject journeyPurchase(JourneyDevice& device, const QJsonObject& fields) {
  auto& parties = device.open<PartyListPage>(QStringLiteral("purchase"));
  const QString why = clickListCardAction(*parties.partyList(), journeyText(fields, "party"), PartyActions::kOpen);
  journeyNeed(why.isEmpty(), why);
  auto& sheet = device.topAs<PurchaseSheetPage>();
  // A click toggles the switch, so it is made only when the switch is off, and before the first
  // row is typed.
  if (!sheet.addToInventorySwitch()->isChecked())
    journeyClick(sheet.addToInventorySwitch(), QStringLiteral("Add to Inventory"));
  for (const QJsonValue& row : fields.value(QStringLiteral("rows")).toArray()) journeySavePurchaseRow(sheet, row.toObject());
  return {};
}

}  // namespace

JourneySteps ownerDayPurchaseSteps() {
  return {{QStringLiteral("addParty"), journeyAddParty}, {QStringLiteral("purchase"), journeyPurchase}};
}
