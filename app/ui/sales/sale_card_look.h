#pragma once

// What a sale card shows while it is folded, as plain data: its title and date, the products
// (one line in the header of a wide card, a short list under a narrow one), the total, cash or
// credit, and the review state with the controls it allows. The widget card and the painted row
// of a folded card show the same look, so a card looks alike whichever draws it.

#include "ui/sales/sale_card_rules.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

struct SaleCardLook {
  enum class Review { none, pendingEdit, pendingDelete };
  // One product of the narrow list: its name and "x2" (the row's figures, saleRowFields).
  struct Product {
    QString name{};
    QString quantity{};
    bool operator==(const Product&) const = default;
  };
  // A narrow card lists this many products, then "+n more".
  static constexpr int kListedProducts = 6;

  QString title{};
  QString date{};
  // Green for cash, deep orange for credit.
  QColor accent{};
  // "Sugar x2, Rice x1": the wide card's header line.
  QString productsLine{};
  QList<Product> listed{};
  // The products beyond the listed ones.
  int more = 0;
  QString total{};
  // "Cash" or "Credit".
  QString kind{};
  bool saved = false;
  Review review = Review::none;
  // A staff user sees the review as a chip; the owner decides with confirm and restore.
  bool staff = false;
  bool canDelete = false;

  bool pending() const { return review != Review::none; }
  // "Credit (saved)": the narrow card's last line.
  QString kindLine() const;
  bool operator==(const SaleCardLook&) const = default;
};

namespace SaleCardLooks {

// The products typed or stored (blank rows left out), as the header line and the narrow list:
// each row's figures as its field table gives them.
void describeProducts(const QList<SaleRow>& rows, SaleCardLook& look);
QColor accentOf(bool loan);
// "cash" or "credit": the name by which a style sheet's rule picks the sale's colour.
QString accentName(bool loan);
// The folded look of a stored (or never saved) sale with nothing typed into it. `canDelete`:
// the user may delete this sale.
SaleCardLook folded(const Sale& sale, bool staff, bool canDelete);

}  // namespace SaleCardLooks
