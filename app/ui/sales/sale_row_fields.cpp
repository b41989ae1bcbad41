#include "ui/sales/sale_row_fields.h"

#include "ui/sales/sale_texts.h"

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
               .blank = noTextIn<R, &R::item>,
               .editor = {.caption = SaleTexts::kItem,
                          .kind = RowEditorKind::text,
                          .text = &R::item,
                          .wide = {0, 0, 1, Qt::AlignBottom, 4},
                          .narrow = {0, 0, 2, Qt::AlignBottom, 1}},
               // A folded card names a product by its first figure.
               .figure = [](const R& r) -> std::optional<QString> {
                 return r.item.trimmed().isEmpty() ? SaleTexts::kItem : r.item.trimmed();
               }},
              {.carries = {QStringLiteral("category")},
               .show = [](const L& l, R& r, NumberTextMemo&) { r.category = l.category; },
               .store = [](const R& r, L& l) { l.category = r.category; },
               .same = [](const L& a, const L& b) { return a.category == b.category; },
               .editor = {.caption = SaleTexts::kCategory,
                          .kind = RowEditorKind::choice,
                          .text = &R::category,
                          .wide = {0, 1, 1, Qt::AlignBottom, 3},
                          .narrow = {0, 2, 2, Qt::AlignBottom, 1}}},
              {.carries = {QStringLiteral("quantity")},
               .show = [](const L& l, R& r,
                          NumberTextMemo&) { r.quantityText = SaleCardRules::quantityText(l.quantity); },
               .store = [](const R& r, L& l) { l.quantity = r.quantity(); },
               .same = [](const L& a, const L& b) { return a.quantity == b.quantity; },
               .blank = noTextIn<R, &R::quantityText>,
               .editor = {.caption = SaleTexts::kQty,
                          .kind = RowEditorKind::quantity,
                          .text = &R::quantityText,
                          .wide = {0, 2, 1, Qt::AlignBottom, 2},
                          .narrow = {1, 0, 1, {}, 1}},
               .figure = [](const R& r) -> std::optional<QString> {
                 return QStringLiteral("x") + SaleCardRules::quantityText(r.quantity());
               }},
              {.carries = {QStringLiteral("rate")},
               .show = [](const L& l, R& r, NumberTextMemo&) { r.rateText = SaleCardRules::rateText(l.rate); },
               .store = [](const R& r, L& l) { l.rate = r.rate(); },
               .same = [](const L& a, const L& b) { return a.rate == b.rate; },
               .blank = noTextIn<R, &R::rateText>,
               // A rate is never below zero: its box refuses a minus as a quantity's does.
               .editor = {.caption = SaleTexts::kRate,
                          .kind = RowEditorKind::quantity,
                          .text = &R::rateText,
                          .wide = {0, 3, 1, Qt::AlignBottom, 2},
                          .narrow = {1, 1, 1, {}, 1}}},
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
