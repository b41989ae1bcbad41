/*
 * Collects the positions of the live lines whose item name matches one product key, made once for
 * the whole walk; an empty key links nothing.
 */
#include "state/linked_sale_lines.h"

#include "domain/stock_candidates.h"

QList<LinkedSaleLine> linkedSaleLines(const QList<Sale>& sales, const QString& itemName) {
  QList<LinkedSaleLine> linked;
  const ProductKey key(itemName);
  if (key.isEmpty()) return linked;
  for (qsizetype s = 0; s < sales.size(); ++s) {
    if (sales[s].deleted) continue;
    const QList<SaleLine>& lines = sales[s].lines;
    for (qsizetype l = 0; l < lines.size(); ++l)
      if (!lines[l].deleted && key.matches(lines[l].itemName)) linked.append({s, l});
  }
  return linked;
}
