#include "ui/sales/sale_row_fields.h"

const RowFieldTable<SaleRow, SaleLine>& saleRowFields() {
  using L = SaleLine;
  using R = SaleRow;
  static const RowFieldTable<R, L> table{
      .fields =
          {
              {.carries = {QStringLiteral("itemName")},
               .show = [](const L& l, R& r, NumberTextMemo&) { r.item = l.itemName; },
               .store = [](const R& r, L& l) { l.itemName = r.item.trimmed(); },
               .same = [](const L& a, const L& b) { return a.itemName == b.itemName; },
               .blank = noTextIn<R, &R::item>},
              {.carries = {QStringLiteral("category")},
               .show = [](const L& l, R& r, NumberTextMemo&) { r.category = l.category; },
               .store = [](const R& r, L& l) { l.category = r.category; },
               .same = [](const L& a, const L& b) { return a.category == b.category; }},
              {.carries = {QStringLiteral("quantity")},
               .show = [](const L& l, R& r,
                          NumberTextMemo&) { r.quantityText = SaleCardRules::quantityText(l.quantity); },
               .store = [](const R& r, L& l) { l.quantity = r.quantity(); },
               .same = [](const L& a, const L& b) { return a.quantity == b.quantity; },
               .blank = noTextIn<R, &R::quantityText>},
              {.carries = {QStringLiteral("rate")},
               .show = [](const L& l, R& r, NumberTextMemo&) { r.rateText = SaleCardRules::rateText(l.rate); },
               .store = [](const R& r, L& l) { l.rate = r.rate(); },
               .same = [](const L& a, const L& b) { return a.rate == b.rate; },
               .blank = noTextIn<R, &R::rateText>},
              // Fixed when the row is made (the line's own, or the tax setting for a new row):
              // never an edit of the row's.
              {.carries = {QStringLiteral("taxPercentage")},
               .show = [](const L& l, R& r, NumberTextMemo&) { r.taxPercentage = l.taxPercentage; },
               .store = [](const R& r, L& l) { l.taxPercentage = r.taxPercentage; }},
          },
      // Cash or credit and the date are the card's, for all its rows; a save marks its lines saved
      // and names the inventory item each sells (if any), and the stock a line takes is allocated
      // when the sale is stored. A save stores new lines in place of all earlier ones, so nothing
      // else of an earlier line is carried over.
      .notOnTheRow = {QStringLiteral("isLoan"), QStringLiteral("dateTime"), QStringLiteral("isSaved"),
                      QStringLiteral("nonInventory"), QStringLiteral("itemId"), QStringLiteral("stockBatchAllocations"),
                      QStringLiteral("deleted"), QStringLiteral("createdByUserId"), QStringLiteral("createdByDeviceId"),
                      QStringLiteral("createdByDeviceName"), QStringLiteral("updatedByUserId"),
                      QStringLiteral("updatedByDeviceId")},
  };
  return table;
}
