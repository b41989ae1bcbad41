#pragma once

// What a sale card decides, without widgets: its editor rows and their totals, whether they
// differ from the stored sale, the categories a row offers, the stock each row may take, and the
// sale a save hands to the business state. The card only shows rows and passes typed text here.
//
// A save never changes the business state's own sale: `savedSale` returns an edited copy, which
// the state checks and stores as a whole or refuses, leaving everything as it was.

#include "domain/form_memory_suggestion.h"
#include "records/item.h"
#include "records/sale.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// One editor row of a sale card, as typed.
struct SaleRow {
  QString item{};
  QString category{};
  QString quantityText{};
  QString rateText{};
  // Fixed when the row is made: the line's own, or the tax setting for a new row.
  double taxPercentage = 0;

  // The typed numbers; 0 for text that is no finite number.
  double quantity() const;
  double rate() const;
  // Quantity times rate; 0 when that is no finite number.
  double total() const;
  // The row's tax: its total times its percentage (0 unless a finite 0 to 100) over 100.
  double tax() const;
  bool isBlank() const;
  bool operator==(const SaleRow&) const = default;
};

// What the stock check reads of the business state.
struct SaleStockView {
  const QList<Item>& items;
  // The quantity of a product held by sales whose stock is not applied yet.
  std::function<double(const QString& itemName)> reservedForPendingSales;
  // Products outside the inventory may be sold.
  bool independentSales = false;
  // The live item of a product name, found faster than by reading every item (optional).
  std::function<const Item*(const QString& name)> findItem{};

  // The live inventory item whose product key is the name's, if any.
  const Item* itemOf(const QString& name) const;
};

namespace SaleCardRules {

// The sale's live lines (not deleted), in stored order.
QList<SaleLine> liveLines(const Sale& sale);
// A quantity as a row shows it: the shortest text that reads back as the same number, whole
// numbers without decimals ("12", "2.5", "0.001", "1.126"); "0" for 0 and non-finite values.
QString quantityText(double quantity);
// A rate as a row shows it after loading: the shortest round-trip text, whole numbers with one
// decimal ("150.0").
QString rateText(double rate);
// The row of a stored line (saleRowFields).
SaleRow rowOf(const SaleLine& line);
// The rows of a stored sale: one per live line, or one blank row (`blank`) when it has none.
QList<SaleRow> rowsOf(const Sale& sale, const SaleRow& blank);
// Whether the sale is on credit as its first live line is (false without lines).
bool isLoanOf(const Sale& sale);
// A text that changes whenever anything the rows show of the sale changes.
QString fingerprint(const Sale& sale);
// The rows that are not blank equal the live lines (every field the row changes: name, category,
// quantity, rate; and cash or credit); dates and taxes are not compared.
bool rowsMatchStored(const Sale& sale, const QList<SaleRow>& rows, bool isLoan);
// The card holds typed changes not saved yet.
bool hasUnsaved(const Sale& sale, const QList<SaleRow>& rows, bool isLoan);

// The line a row stores (saleRowFields), saved, on cash or credit, dated.
SaleLine lineOf(const SaleRow& row, bool isLoan, const DateTime& date);
// The lines a receipt prints for rows not saved yet: each row with an item name and a quantity
// above 0, in order, on cash or credit as the card is, dated as the card is.
QList<SaleLine> previewLines(const QList<SaleRow>& rows, bool isLoan, const DateTime& date);

double subtotal(const QList<SaleRow>& rows);
double taxAmount(const QList<SaleRow>& rows);
double grandTotal(const QList<SaleRow>& rows);

// The categories a row offers: the fixed list, the live items' categories (ItemCategories) and the
// remembered ones, each once, sorted by code unit.
QStringList categoryOptions(const QStringList& itemCategories, const QList<FormMemorySuggestion>& remembered);
// The options with `current` first when it is not blank and not among them.
QStringList categoriesWithCurrent(const QStringList& options, const QString& current);

// The live inventory item whose product key is the name's, if any.
const Item* inventoryItem(const QList<Item>& items, const QString& name);
// How much of row `index`'s product it may take: the item's stock, less what the card's other
// rows and the pending sales hold, plus what this sale's own saved lines took when its stock was
// applied. Unlimited for a row without a name or an index outside the rows.
double availableFor(const Sale& sale, const QList<SaleRow>& rows, int index, const SaleStockView& stock);
// The first row whose quantity exceeds what it may take (beyond the stock engine's tolerance),
// as the message that refuses the save; nothing when every row fits.
std::optional<QString> stockRefusal(const Sale& sale, const QList<SaleRow>& rows, const SaleStockView& stock);

// The lines a save stores: one per row with a name and a quantity above 0, each naming the
// inventory item it sells.
QList<SaleLine> linesOf(const QList<SaleRow>& rows, bool isLoan, const DateTime& date, const SaleStockView& stock);
// A copy of `sale` as the save stores it: the customer's name and phone, the date, the new lines
// in place of all earlier ones, their tax summary and, when tax is charged, the registration
// number (the sale's own, else `registrationNumber`).
Sale savedSale(Sale sale, QList<SaleLine> lines, const QString& customerName, const QString& phone,
               const DateTime& date, const QString& registrationNumber);

}  // namespace SaleCardRules
