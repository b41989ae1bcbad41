#include "ui/expenses/expense_row_fields.h"

#include "domain/validators.h"
#include "ui/expenses/expense_sheet_rules.h"
#include "ui/expenses/expense_texts.h"

const RowFieldTable<ExpenseRow, ExpenseLine>& expenseRowFields() {
  using L = ExpenseLine;
  using R = ExpenseRow;
  static const RowFieldTable<R, L> table{
      .fields =
          {
              // Trimmed and cut to the length a name may have.
              {.carries = {QStringLiteral("name")},
               .show = [](const L& l, R& r, NumberTextMemo&) { r.nameText = l.name; },
               .store = [](const R& r, L& l) { l.name = Validators::sanitizeString(r.nameText); },
               .same = [](const L& a, const L& b) { return a.name == b.name; },
               .blank = noTextIn<R, &R::nameText>,
               .editor = {.caption = ExpenseTexts::kName,
                          .kind = RowEditorKind::text,
                          .text = &R::nameText,
                          .wide = {2, 0, 6},
                          .narrow = {0, 1}}},
              // Only a value above 0 is stored; nothing else is a value.
              {.carries = {QStringLiteral("expenseValue")},
               .show = [](const L& l, R& r,
                          NumberTextMemo&) { r.valueText = ExpenseSheetRules::valueTextOf(l.expenseValue); },
               .store =
                   [](const R& r, L& l) {
                     const double value = ExpenseSheetRules::valueOf(r.valueText);
                     l.expenseValue = value > 0 ? std::optional<double>(value) : std::nullopt;
                   },
               .same = [](const L& a, const L& b) { return a.expenseValue == b.expenseValue; },
               .blank = noTextIn<R, &R::valueText>,
               .editor = {.caption = ExpenseTexts::kValue,
                          .kind = RowEditorKind::amount,
                          .text = &R::valueText,
                          .wide = {3, 0, 6},
                          .narrow = {1, 1}}},
              {.carries = {QStringLiteral("dateTime")},
               .show = [](const L& l, R& r, NumberTextMemo&) { r.dateTime = l.dateTime; },
               .store = [](const R& r, L& l) { l.dateTime = r.dateTime; },
               .same = [](const L& a, const L& b) { return a.dateTime == b.dateTime; }},
              // Saved or not is the row's state, not its content: a row opened with "Edit" is
              // still the line it was saved as.
              {.carries = {QStringLiteral("isSaved")},
               .show = [](const L& l, R& r, NumberTextMemo&) { r.isSaved = l.isSaved; },
               .store = [](const R& r, L& l) { l.isSaved = r.isSaved; }},
              {.carries = {QStringLiteral("linkedPurchaseId")},
               .show = [](const L& l, R& r, NumberTextMemo&) { r.linkedPurchaseId = l.linkedPurchaseId; },
               .store = [](const R& r, L& l) { l.linkedPurchaseId = r.linkedPurchaseId; },
               .same = [](const L& a, const L& b) { return a.linkedPurchaseId == b.linkedPurchaseId; }},
              // The product only names the linked row for the user; the ids are the link.
              {.carries = {QStringLiteral("linkedPurchaseProduct")},
               .show = [](const L& l, R& r, NumberTextMemo&) { r.linkedPurchaseProduct = l.linkedPurchaseProduct; },
               .store = [](const R& r, L& l) { l.linkedPurchaseProduct = r.linkedPurchaseProduct; }},
              {.carries = {QStringLiteral("linkedPurchaseLineId")},
               .show = [](const L& l, R& r, NumberTextMemo&) { r.linkedPurchaseLineId = l.linkedPurchaseLineId; },
               .store = [](const R& r, L& l) { l.linkedPurchaseLineId = r.linkedPurchaseLineId; },
               .same = [](const L& a, const L& b) { return a.linkedPurchaseLineId == b.linkedPurchaseLineId; }},
          },
      // Rows are made of live lines only, and a row deleted leaves the sheet's lines; who created
      // or changed a line is kept as stored.
      .notOnTheRow = {QStringLiteral("deleted"), QStringLiteral("createdByUserId"), QStringLiteral("createdByDeviceId"),
                      QStringLiteral("createdByDeviceName"), QStringLiteral("updatedByUserId"),
                      QStringLiteral("updatedByDeviceId")},
  };
  return table;
}
