/*
 * Holds the one table that converts a purchase row to and from a stored purchase line and says how
 * its fields are compared, tested for content, edited and shown in brief. In each entry show goes
 * from line to row, with typed numbers made into text through a memo, and store goes back from row
 * to line. same takes two lines, not two rows, so a row has to be turned into a line before it can
 * be compared. The lambdas capture nothing, so the table keeps no state of any row and one copy
 * serves them all.
 */
#include "ui/purchases/purchase_row_fields.h"

#include "ui/purchases/purchase_texts.h"

// Stored properties named in notOnTheRow have no show or store here, so a row can't change them.
// The argument order of same matters for addToInventory: the first line counts as meant for
// inventory when it is synced, the second does not. A stored line with addToInventory false and
// syncedToInventory true shows as true and stores back as true; with the stored line first, (false
// or true) == true, so opening the row is no change.
const RowFieldTable<SheetRow, PurchaseLine>& purchaseRowFields() {
  using L = PurchaseLine;
  using R = SheetRow;
  using PurchaseSheetRules::sameAmount;
  // The order of the entries is the order in which they are listed, and parts an entry leaves out
  // stay at their defaults. Line id, date, category and the inventory choice have no blank test,
  // since a fresh row has them before anything is typed. Dates are compared in UTC, so one instant
  // written in two time zones counts as equal.
  static const RowFieldTable<R, L> table{
      .fields =
          {
              {.carries = {QStringLiteral("lineId")},
               .show = [](const L& l, R& r, NumberTextMemo&) { r.lineId = l.lineId; },
               .store = [](const R& r, L& l) { l.lineId = r.lineId; },
               .same = [](const L& a, const L& b) { return a.lineId == b.lineId; }},
              {.carries = {QStringLiteral("dateTime")},
               .show = [](const L& l, R& r, NumberTextMemo&) { r.dateTime = l.dateTime; },
               .store = [](const R& r, L& l) { l.dateTime = r.dateTime; },
               .same = [](const L& a, const L& b) { return a.dateTime.toUtc() == b.dateTime.toUtc(); }},
              {.carries = {QStringLiteral("product")},
               .show = [](const L& l, R& r, NumberTextMemo&) { r.product = l.product; },
               .store = [](const R& r, L& l) { l.product = r.product.trimmed(); },
               .same = [](const L& a, const L& b) { return a.product == b.product; },
               .blank = noTextIn<R, &R::product>,
               .editor = {.caption = PurchaseTexts::kProduct,
                          .kind = RowEditorKind::text,
                          .text = &R::product,
                          .wide = {1, 0, 2},
                          .narrow = {1, 0, 3}}},
              // A category is always chosen: it alone does not make a row worth keeping.
              {.carries = {QStringLiteral("category")},
               .show = [](const L& l, R& r, NumberTextMemo&) { r.category = l.category; },
               .store = [](const R& r, L& l) { l.category = r.category; },
               .same = [](const L& a, const L& b) { return a.category == b.category; },
               .editor = {.caption = PurchaseTexts::kCategory,
                          .kind = RowEditorKind::choice,
                          .text = &R::category,
                          .wide = {1, 2, 2},
                          .narrow = {2, 0, 3}},
               .figure = [](const R& r) -> std::optional<QString> { return r.category; }},
              // The quantity guard goes back to the stored quantity until another is accepted.
              {.carries = {QStringLiteral("quantity")},
               .show =
                   [](const L& l, R& r, NumberTextMemo& numbers) {
                     // The row holds the quantity as text for the edit box; store reads the number
                     // back through r.quantity() and not from this string.
                     r.quantityText = numbers.text(l.quantity);
                     // Set together with the text: if it were left at an earlier value, a refused
                     // entry would fall back to a number this line never had.
                     r.lastValidQuantity = l.quantity;
                   },
               .store = [](const R& r, L& l) { l.quantity = r.quantity(); },
               .same = [](const L& a, const L& b) { return sameAmount(a.quantity, b.quantity); },
               .blank = noTextIn<R, &R::quantityText>,
               .editor = {.caption = PurchaseTexts::kQty,
                          .kind = RowEditorKind::quantity,
                          .text = &R::quantityText,
                          .wide = {1, 4},
                          .narrow = {3, 0}},
               .figure = [](const R& r) -> std::optional<QString> {
                 // One decimal for display only, in the C locale: 12 gives "12.0" and 2.54 gives
                 // "2.5". store keeps the full r.quantity(), so the rounding never reaches the
                 // line.
                 return PurchaseTexts::kQtyPrefix + QString::number(r.quantity(), 'f', 1);
               }},
              {.carries = {QStringLiteral("price")},
               .show = [](const L& l, R& r, NumberTextMemo& numbers) { r.rateText = numbers.text(l.price); },
               .store = [](const R& r, L& l) { l.price = r.rate(); },
               .same = [](const L& a, const L& b) { return sameAmount(a.price, b.price); },
               .blank = noTextIn<R, &R::rateText>,
               .editor = {.caption = PurchaseTexts::kRate,
                          .kind = RowEditorKind::amount,
                          .text = &R::rateText,
                          .wide = {1, 5},
                          .narrow = {3, 1}},
               .figure = [](const R& r) -> std::optional<QString> {
                 // Formats the number from r.rate() rather than the typed rateText, so the folded
                 // row shows the value that store would write, in the same form as the row's
                 // total. It returns a figure even when the rate is zero.
                 return PurchaseTexts::kRatePrefix + numberTextFixed2(r.rate());
               }},
              // A row stores its pay clamped to its total.
              {.carries = {QStringLiteral("paidAmount")},
               .show =
                   [](const L& l, R& r, NumberTextMemo& numbers) {
                     // A pay of exactly zero becomes empty text, so an unpaid line leaves the box
                     // empty and the blank test on payText sees nothing typed. Any other amount,
                     // such as 150, goes through fixed2.
                     r.payText = l.paidAmount == 0 ? QString() : numbers.fixed2(l.paidAmount);
                   },
               .store = [](const R& r, L& l) { l.paidAmount = r.payAmount(); },
               .same = [](const L& a, const L& b) { return sameAmount(a.paidAmount, b.paidAmount); },
               .blank = noTextIn<R, &R::payText>,
               .editor = {.caption = PurchaseTexts::kPay,
                          .kind = RowEditorKind::amount,
                          .text = &R::payText,
                          .wide = {1, 6},
                          .narrow = {3, 2}},
               .figure = [](const R& r) -> std::optional<QString> {
                 // Uses payAmount(), the same value store writes, so a pay typed above the total
                 // is shown here already clamped and not as typed in payText.
                 return PurchaseTexts::kPayPrefix + numberTextFixed2(r.payAmount());
               }},
              {.carries = {QStringLiteral("salePrice")},
               .show =
                   [](const L& l, R& r, NumberTextMemo& numbers) {
                     // Tests for above zero where the pay tests for exactly zero: a sale price of
                     // 0 or less leaves the box empty, while 80 is shown as text.
                     r.salePriceText = l.salePrice > 0 ? numbers.text(l.salePrice) : QString();
                   },
               .store = [](const R& r, L& l) { l.salePrice = r.salePrice(); },
               .same = [](const L& a, const L& b) { return sameAmount(a.salePrice, b.salePrice); },
               .blank = noTextIn<R, &R::salePriceText>,
               .editor = {.caption = PurchaseTexts::kSalePrice,
                          .kind = RowEditorKind::amount,
                          .text = &R::salePriceText,
                          .wide = {2, 0, 2},
                          .narrow = {4, 0, 3},
                          .shows = PurchaseSheetRules::showsSalePrice,
                          .hint = PurchaseTexts::kSalePriceHint,
                          .hintWide = {2, 2, 6},
                          .hintNarrow = {5, 0, 3}},
               .figure = [](const R& r) -> std::optional<QString> {
                 // Leaves the figure out when the row's state hides the sale price box or no
                 // positive price is set. Writing the test as !(price > 0) also leaves out a value
                 // that is not a number, which price <= 0 would let through.
                 if (!PurchaseSheetRules::showsSalePrice(r) || !(r.salePrice() > 0)) return std::nullopt;
                 // Reached only with a positive price on a row that shows its sale price box, so
                 // the prefix never stands before a zero.
                 return PurchaseTexts::kSalePrefix + numberTextFixed2(r.salePrice());
               }},
              // A row in inventory stays meant for it.
              {.carries = {QStringLiteral("addToInventory")},
               .show = [](
                           const L& l,
                           R& r, NumberTextMemo&) { r.addToInventory = l.addToInventory || l.syncedToInventory; },
               .store = [](const R& r, L& l) { l.addToInventory = r.addToInventory; },
               .same = [](
                           const L& a,
                           const L& b) { return (a.addToInventory || a.syncedToInventory) == b.addToInventory; }},
              {.carries = {QStringLiteral("isSaved")},
               .show = [](const L& l, R& r, NumberTextMemo&) { r.isSaved = l.isSaved; },
               .store = [](const R& r, L& l) { l.isSaved = r.isSaved; },
               .same = [](const L& a, const L& b) { return a.isSaved == b.isSaved; },
               .blank = [](const R& r) { return !r.isSaved; }},
              {.carries = {QStringLiteral("syncedToInventory")},
               .show = [](const L& l, R& r, NumberTextMemo&) { r.syncedToInventory = l.syncedToInventory; },
               .store = [](const R& r, L& l) { l.syncedToInventory = r.syncedToInventory; },
               .same = [](const L& a, const L& b) { return a.syncedToInventory == b.syncedToInventory; },
               .blank = [](const R& r) { return !r.syncedToInventory; }},
          },
      // Rows are made of live lines only, and a row deleted leaves through the sheet's delete;
      // who created or changed a line is kept as stored.
      .notOnTheRow = {QStringLiteral("deleted"), QStringLiteral("createdByUserId"), QStringLiteral("createdByDeviceId"),
                      QStringLiteral("createdByDeviceName"), QStringLiteral("updatedByUserId"),
                      QStringLiteral("updatedByDeviceId")},
  };
  // The static table is built on the first call and lives until the program ends, so callers may
  // keep the reference. Later calls cost only a check, which matters because the painter asks for
  // it again for row after row.
  return table;
}
