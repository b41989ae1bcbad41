#pragma once

// The purchase sheet's decisions, without widgets: a row as the sheet edits it, how rows and
// stored lines map onto each other, what an autosave stores, how the sheet follows a newer stored
// version without losing what was typed, the Save Row checks, the quantity guard, filling the pay
// with the total and the category choices.

#include "base/date_time.h"
#include "base/number_text.h"
#include "domain/form_memory_suggestion.h"
#include "records/item.h"
#include "records/purchase.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One row of the sheet: the texts as typed and the row's flags.
struct SheetRow {
  QString lineId{};
  DateTime dateTime{};
  QString product{};
  QString category{};
  QString quantityText{};
  QString rateText{};
  QString payText{};
  QString salePriceText{};
  // The last quantity the quantity guard accepted.
  double lastValidQuantity = 0;
  bool addToInventory = false;
  bool isExpanded = false;
  bool isSaved = false;
  // The row belongs in inventory: set when it is saved for inventory, kept while it is opened
  // again for editing.
  bool syncedToInventory = false;

  double quantity() const;
  double rate() const;
  double pay() const;
  double salePrice() const;
  // quantity × rate; 0 when that is not a finite number.
  double total() const;
  // The pay clamped to 0 .. total.
  double payAmount() const;
  // A trimmed product, a quantity above 0 and a rate above 0: the row has a line to store.
  bool isComplete() const;

  // The total with the texts it was worked out from: the sheet sums its thousands of rows at every
  // change and keystroke, and most rows' texts never change. A text that differs from the one
  // kept (typed, filled, adopted) works the total out afresh.
  struct TotalMemo {
    QString quantityText;
    QString rateText;
    double total = 0;
  };
  mutable std::optional<TotalMemo> totalMemo{};
};

namespace PurchaseSheetRules {

// A typed number; 0 for text that is not a finite number.
double numberOf(const QString& text);
// Quantities, prices and paid amounts equal but for rounding noise.
bool sameAmount(double a, double b);

// A new, empty row at the top of the sheet: category "Bag", expanded, not saved.
SheetRow blankRow(const DateTime& now, bool addToInventory);
// The row of a stored line (purchaseRowFields): quantity and rate in their shortest exact text
// ("5.0"), the pay with two decimals (empty at 0), the sale price when above 0; expanded only when
// `expandUnsaved` and the line is not saved.
SheetRow rowFromLine(const PurchaseLine& line, bool expandUnsaved);
// The same, each distinct number written once in `numbers` for the rows made from one purchase.
SheetRow rowFromLine(const PurchaseLine& line, bool expandUnsaved, NumberTextMemo& numbers);
// Not saved, not in inventory, and no text typed (date and category do not count).
bool isBlankDraft(const SheetRow& row);

// What an autosave stores for the rows, given the purchase as last adopted: a complete row's new
// line; an incomplete row's stored line unchanged (an incomplete edit never loses what was
// stored); nothing for an incomplete row not stored yet; then the purchase's deleted lines. A
// stored line whose row is gone leaves the purchase.
QList<PurchaseLine> linesToStore(const QList<SheetRow>& rows, const Purchase& current);
// The purchase's live line of that id; null when there is none.
const PurchaseLine* liveLineOf(const Purchase& purchase, const QString& lineId);
// The line a complete row stores: its stored line (null: a new line) with every field of the row
// written over it, so what the row does not carry stays as stored.
PurchaseLine lineOf(const SheetRow& row, const PurchaseLine* stored);
// Whether the stored purchase already holds `lines` (its live lines, pairwise) and `paid`:
// nothing to store then.
bool holdsAlready(const Purchase& stored, const QList<PurchaseLine>& lines);
// Every field of the row the same, amounts but for rounding noise (purchaseRowFields).
bool sameLine(const PurchaseLine& stored, const PurchaseLine& built);

// The rows after a newer stored version `latest` is adopted: its live lines in order, each the
// sheet's unsaved row of that line as typed or else a row built from the line (expanded when not
// saved); then the sheet's unsaved rows that are not stored yet, in their order, unless blank and
// superseded; a blank row when nothing is left and the user may create purchases. Saved rows are
// always rebuilt from their stored line, and a saved row whose line went is dropped.
QList<SheetRow> adoptedRows(const QList<SheetRow>& rows, const Purchase& latest, bool mayCreate, const DateTime& now,
                            bool addToInventoryDefault);

// The refusal of Save Row for the row, if any, in the order the sheet checks.
std::optional<QString> saveRowRefusal(const SheetRow& row);
// The quantity guard: the refusal of a typed quantity that would bring the row's total below what
// it paid, if any.
std::optional<QString> quantityRefusal(const QString& typedQuantity, const SheetRow& row);
// The quantity text the guard goes back to: a whole number without decimals ("5"), any other in
// its shortest exact text.
QString lastValidQuantityText(double quantity);
// The pay a tap on the row's total writes: the total with two decimals, empty at 0.
QString payFromTotal(const SheetRow& row);

// The lines of `next` whose stock changes against `stored` (none: not stored yet): a line that
// comes to belong in stock, stops belonging (opened for editing, say, or gone), or belongs with
// other figures. A line belongs in stock when it is live, saved, meant for inventory, names a
// product and has a quantity above 0. Each of them is stored with its stock in one write.
QStringList linesMovingStock(const Purchase* stored, const QList<PurchaseLine>& next);

// The sheet is laid out wide above 700 pixels.
bool isWideSheet(int width);

// The sale price field shows for a row going into inventory, or one that has a sale price.
bool showsSalePrice(const SheetRow& row);

// The base category choices: the eleven fixed ones, the live items' categories (ItemCategories:
// the state keeps them, so a sheet need not read every item to open) and the remembered
// categories; no duplicates, sorted by character codes (capitals first).
QStringList baseCategoryOptions(const QStringList& itemCategories, const QList<FormMemorySuggestion>& remembered);
// The choices for one row: the base list, with the row's own category added when it is missing.
QStringList categoryOptionsFor(const QStringList& base, const QString& category);

}  // namespace PurchaseSheetRules
