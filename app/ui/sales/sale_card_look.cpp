/*
 * Turns a stored sale into the plain values a folded card displays. The sale's rows come from
 * SaleCardRules and feed both the total and the product texts, so the two describe the same live
 * lines. The review status is settled last, because the delete control depends on it. Nothing is
 * kept between calls.
 */
#include "ui/sales/sale_card_look.h"

#include "base/formatting.h"
#include "base/number_text.h"
#include "records/review_status.h"
#include "ui/kit/theme_colors.h"
#include "ui/sales/sale_row_fields.h"
#include "ui/sales/sale_texts.h"

QString SaleCardLook::kindLine() const { return saved ? kind + QLatin1Char(' ') + SaleTexts::kSavedMark : kind; }

// With eight filled rows, the header line names all eight, while the narrow list holds the first
// six and more ends at 2. The list and counter are reset first, so a look can be described again.
void SaleCardLooks::describeProducts(const QList<SaleRow>& rows, SaleCardLook& look) {
  QStringList inline_;
  look.listed.clear();
  look.more = 0;
  for (const SaleRow& row : rows) {
    if (row.isBlank()) continue;
    // The row's first figure names the product; the others stand beside it.
    const QStringList figures = saleRowFields().figures(row);
    const QString name = figures.value(0);
    const QString quantity = figures.mid(1).join(QLatin1Char(' '));
    inline_ << figures.join(QLatin1Char(' '));
    if (look.listed.size() < SaleCardLook::kListedProducts) look.listed.append({name, quantity});
    else ++look.more;
  }
  look.productsLine = inline_.join(QStringLiteral(", "));
}

QColor SaleCardLooks::accentOf(bool loan) { return QColor(loan ? theme_colors::kDeepOrange : theme_colors::kGreen700); }

QString SaleCardLooks::accentName(bool loan) { return loan ? QStringLiteral("credit") : QStringLiteral("cash"); }

SaleCardLook SaleCardLooks::folded(const Sale& sale, bool staff, bool canDelete) {
  const QList<SaleRow> rows = SaleCardRules::rowsOf(sale, SaleRow{});
  const bool loan = SaleCardRules::isLoanOf(sale);
  SaleCardLook look{.title = SaleTexts::kSalePrefix + QString::number(sale.receiptNo),
                    .date = formatDateTime(sale.date),
                    .accent = accentOf(loan),
                    .total = numberTextFixed2(SaleCardRules::grandTotal(rows)),
                    .kind = loan ? SaleTexts::kCredit : SaleTexts::kCash,
                    .saved = !SaleCardRules::liveLines(sale).isEmpty(),
                    .staff = staff};
  describeProducts(rows, look);
  // A pending delete is tested first and wins over a pending edit.
  if (isPendingDelete(sale.reviewStatus)) look.review = SaleCardLook::Review::pendingDelete;
  else if (isPendingEdit(sale.reviewStatus)) look.review = SaleCardLook::Review::pendingEdit;
  // Must follow the review assignment, which pending() reads: a sale awaiting a decision offers no
  // delete, whatever the user's rights.
  look.canDelete = !look.pending() && canDelete;
  return look;
}
