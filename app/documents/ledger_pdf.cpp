/*
 * Renders a ledger report as PDF bytes in memory. The totals are worked out and the Urdu pictures
 * rendered first; then each section, from the title down to the stamp row, takes its space from
 * one shared PdfFlow and paints into it, so the order of the calls is the order on paper. The
 * sections also share the flow's painter, so each sets the font and pen it needs and the ones that
 * fill shapes clear the brush afterwards. The summary boxes and the closing totals read the same
 * summary and must agree.
 */
#include "documents/ledger_pdf.h"

#include "base/formatting.h"
#include "base/number_text.h"
#include "documents/document_fonts.h"
#include "documents/document_parts.h"
#include "documents/pdf_flow.h"
#include "domain/ledger/ledger_service.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

// The first five colours tie a kind of figure together across the summary boxes, the table rows
// and the closing totals, so a change here recolours it in each place.
const QColor kPurchase = hexColor("#EF6C00");
const QColor kItems = hexColor("#1E90FF");
const QColor kSale = hexColor("#388E3C");
const QColor kProfit = hexColor("#00796B");
const QColor kLoss = hexColor("#E64A19");
const QColor kMuted = hexColor("#757575");
const QColor kCaption = hexColor("#616161");
const QColor kFilterBackground = hexColor("#E3F2FD");
const QColor kFilterBorder = hexColor("#90CAF9");
const QColor kFilterText = hexColor("#1565C0");

QString fixed(double value, int decimals) { return numberTextFixed(value, decimals); }

// The purchase colour needs all three conditions: a purchase that does enter the inventory is
// coloured as items, like other inward rows. Whatever is not inwards takes the sale colour.
QColor rowColor(const LedgerDisplayRow& row) {
  if (row.ref == QLatin1String("purchase") && row.type == MovementType::inwards && !row.affectsInventory)
    return kPurchase;
  return row.type == MovementType::inwards ? kItems : kSale;
}

void paintTitle(PdfFlow& flow, const QString& appName) {
  // Without a name the section takes no room at all, not even the 12 pt gap below it.
  if (appName.isEmpty()) return;
  const QFont font = documentFont(20, true);
  const QRectF area = flow.place(lineHeight(font));
  flow.painter().setFont(font);
  flow.painter().setPen(Qt::black);
  flow.painter().drawText(area, Qt::AlignHCenter | Qt::AlignTop, appName);
  flow.space(12);
}

void paintHeading(PdfFlow& flow, const LedgerPdfRequest& request, const DateTime& today) {
  const QFont titleFont = documentFont(18, true);
  const QFont lineFont = documentFont(10);
  const double lines = lineHeight(lineFont);
  // Room for the taller side: the two-line title, or three lines with two gaps of 2 pt between
  // them. With 12 pt lines the right side needs 3 × 12 + 4 = 40.
  const double height = std::max(2 * lineHeight(titleFont), 3 * lines + 4);
  const QRectF area = flow.place(height);
  QPainter& painter = flow.painter();
  painter.setFont(titleFont);
  painter.setPen(kItems);
  painter.drawText(area, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Ledger\nReport"));
  const qsizetype count = request.rows.size();
  const QStringList right = {
      QStringLiteral("Date: ") + formatDate(today),
      QString::number(count) + (count == 1 ? QStringLiteral(" entry") : QStringLiteral(" entries")),
      QStringLiteral("Mode: ") +
          (request.viewMode == LedgerViewMode::summary ? QStringLiteral("Summary") : QStringLiteral("Detail"))};
  painter.setFont(lineFont);
  double y = area.top();
  for (int i = 0; i < right.size(); ++i) {
    painter.setPen(i == 0 ? QColor(Qt::black) : kMuted);
    painter.drawText(QRectF(area.left(), y, area.width(), lines), Qt::AlignRight | Qt::AlignTop, right[i]);
    y += lines + 2;
  }
}

void paintDivider(PdfFlow& flow) {
  // The rule runs through the middle of a 16 pt band, which leaves 8 pt of air above and below it.
  const QRectF area = flow.place(16);
  flow.painter().setPen(QPen(Qt::black, 1.2));
  flow.painter().drawLine(QPointF(area.left(), area.center().y()), QPointF(area.right(), area.center().y()));
}

// The view mode comes first whatever the filters, so a box shown for an item filter alone reads
// "Detail" and then the item.
QStringList filterTags(const LedgerPdfRequest& request) {
  QStringList tags = {request.viewMode == LedgerViewMode::summary ? QStringLiteral("Summary")
                                                                  : QStringLiteral("Detail")};
  if (request.typeFilter)
    tags << (*request.typeFilter == MovementType::inwards ? QStringLiteral("Purchase") : QStringLiteral("Sale"));
  if (request.itemFilter && !request.itemFilter->isEmpty()) tags << *request.itemFilter;
  if (request.partyFilter && !request.partyFilter->isEmpty()) tags << *request.partyFilter;
  if (request.fromDate) tags << QStringLiteral("From: ") + formatDate(*request.fromDate);
  if (request.toDate) tags << QStringLiteral("To: ") + formatDate(*request.toDate);
  return tags;
}

// A detail report without filters gets no box. The conditions mirror those in filterTags: a new
// filter has to be added to both, or its tag may have no box to appear in.
bool showsFilterBox(const LedgerPdfRequest& r) {
  return (r.itemFilter && !r.itemFilter->isEmpty()) || (r.partyFilter && !r.partyFilter->isEmpty()) || r.fromDate ||
         r.toDate || r.typeFilter || r.viewMode == LedgerViewMode::summary;
}

void paintFilterBox(PdfFlow& flow, const LedgerPdfRequest& request) {
  if (!showsFilterBox(request)) return;
  const QFont font = documentFont(9);
  const QFontMetricsF metrics(font);
  const double tagHeight = metrics.height() + 4;
  // Less 10 pt of padding at each side, the same 10 by which the tags are shifted when painted.
  const double innerWidth = flow.contentWidth() - 20;
  // Tags placed left to right, wrapped onto further lines.
  struct Placed {
    QString text;
    QRectF rect;
  };
  // The tags are laid out before anything is painted, because the box's height depends on how many
  // lines they fill. Their positions are relative to the box's padded corner.
  QList<Placed> placed;
  double x = 0, y = 0;
  for (const QString& tag : filterTags(request)) {
    // The 12 is the 6 pt of padding at each side of the text; a tag too long for a line is held to
    // the line's width.
    const double width = std::min(metrics.horizontalAdvance(tag) + 12, innerWidth);
    // With 500 pt of room, a 60 pt tag at x = 460 would end at 520, so it moves to the next line.
    // The x > 0 test keeps a full-width tag from wrapping off a line that is still empty.
    if (x > 0 && x + width > innerWidth) {
      x = 0;
      y += tagHeight + 4;
    }
    placed.append({tag, QRectF(x, y, width, tagHeight)});
    x += width + 8;
  }
  // Here y is the top of the last line, so its tag height is added, and then 8 pt of padding above
  // and below.
  const QRectF box = flow.place(y + tagHeight + 16);
  QPainter& painter = flow.painter();
  painter.setPen(QPen(kFilterBorder, 1));
  painter.setBrush(kFilterBackground);
  painter.drawRoundedRect(box, 6, 6);
  painter.setFont(font);
  for (const Placed& tag : placed) {
    const QRectF rect = tag.rect.translated(box.left() + 10, box.top() + 8);
    painter.setPen(QPen(kFilterBorder, 1));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(rect, 4, 4);
    painter.setPen(kFilterText);
    painter.drawText(rect.adjusted(6, 2, -6, -2), Qt::AlignLeft | Qt::AlignVCenter, tag.text);
  }
  // The painter is shared, and a brush left set would fill the shapes drawn later.
  painter.setBrush(Qt::NoBrush);
  flow.space(12);
}

// What one summary box prints. An empty count or subtitle drops its line, and the label appears
// only together with a count.
struct SummaryBox {
  QString amount;
  std::optional<bool> arrowUp;  // none: no arrow
  QColor color;
  QString count;
  QString label;
  QString subtitle;
};

void paintArrow(QPainter& painter, const QRectF& area, const QColor& color, bool up) {
  QPainterPath triangle;
  if (up) {
    triangle.moveTo(area.bottomLeft());
    triangle.lineTo(area.bottomRight());
    triangle.lineTo(area.center().x(), area.top());
  } else {
    triangle.moveTo(area.topLeft());
    triangle.lineTo(area.topRight());
    triangle.lineTo(area.center().x(), area.bottom());
  }
  triangle.closeSubpath();
  painter.fillPath(triangle, color);
}

void paintSummaryBoxes(PdfFlow& flow, const LedgerDisplaySummary& s) {
  // Purchases that stay out of the inventory are not deducted: sales of 500, items of 300 and
  // purchases of 200 give a profit of 200. A result of exactly 0 counts as profit.
  const double profit = s.outAmount - s.inventoryInAmount;
  const QColor profitColor = profit >= 0 ? kProfit : kLoss;
  const QList<SummaryBox> boxes = {
      {fixed(s.purchaseOnlyAmount, 2), false, kPurchase, QString::number(s.purchaseOnlyCount),
       QStringLiteral("Purchase"), QStringLiteral("+") + fixed(s.purchaseOnlyQuantity, 1)},
      {fixed(s.inventoryInAmount, 2), false, kItems, QString::number(s.inventoryInCount), QStringLiteral("Items"),
       QStringLiteral("+") + fixed(s.inventoryInQuantity, 1)},
      {(profit >= 0 ? QStringLiteral("+") : QStringLiteral("-")) + fixed(std::fabs(profit), 2), profit >= 0,
       profitColor, QString(), QStringLiteral("Profit"), QString()},
      {fixed(s.outAmount, 2), true, kSale, QString::number(s.outCount), QStringLiteral("Sale"),
       QStringLiteral("-") + fixed(s.outQuantity, 1)},
  };
  const QRectF row = flow.place(72);
  // Four equal boxes with three gaps of 8 pt: a row 424 pt wide gives (424 − 24) / 4 = 100 each.
  const double width = (row.width() - 3 * 8) / 4;
  QPainter& painter = flow.painter();
  for (int i = 0; i < boxes.size(); ++i) {
    const SummaryBox& box = boxes[i];
    const QRectF area(row.left() + i * (width + 8), row.top(), width, 72);
    painter.setPen(QPen(mixWithWhite(box.color, 0.4), 1.2));
    painter.setBrush(mixWithWhite(box.color, 0.08));
    painter.drawRoundedRect(area, 8, 8);
    painter.setBrush(Qt::NoBrush);
    const QRectF inner = area.adjusted(10, 10, -10, -10);
    double y = inner.top();
    // Tests whether there is an arrow, not which way it points: a held false still draws one,
    // pointing down.
    if (box.arrowUp) {
      paintArrow(painter, QRectF(inner.center().x() - 5, y, 10, 10), box.color, *box.arrowUp);
      y += 10;
    }
    y += 2;
    // Captures y by reference and moves it down by the line's height, so the lines stack in call
    // order and a skipped one leaves no gap.
    auto line = [&](const QString& text, const QFont& font, const QColor& color) {
      const double h = lineHeight(font);
      painter.setFont(font);
      painter.setPen(color);
      painter.drawText(QRectF(inner.left(), y, inner.width(), h), Qt::AlignHCenter | Qt::AlignTop, text);
      y += h;
    };
    line(box.amount, documentFont(13, true), box.color);
    if (!box.subtitle.isEmpty()) line(box.subtitle, documentFont(11, true), box.color);
    if (!box.count.isEmpty()) line(box.count + QLatin1Char(' ') + box.label, documentFont(9), kCaption);
  }
  flow.space(14);
}

QString rowDate(const LedgerDisplayRow& row) {
  if (row.hasDateRange()) return formatDate(row.fromDate) + QStringLiteral(" -> ") + formatDate(row.toDate);
  return formatDate(row.toDate);
}

// A cell that draws itself as a rounded badge. Its two callbacks outlive this call, so they hold
// the label, colour, font and metrics by value; capturing by reference would leave them dangling.
PdfCell typeBadge(const QString& label, const QColor& color) {
  const QFont font = documentFont(8, true);
  const QFontMetricsF metrics(font);
  PdfCell cell{.text = label, .font = font, .color = color, .padX = 4, .padY = 4};
  // The label stays on one line, so the column's width does not matter. The height must match the
  // one used in the paint callback, or the badge would not fit the room asked for.
  cell.heightFor = [metrics](double) { return metrics.height() + 4; };
  cell.paint = [label, color, font, metrics](QPainter& painter, const QRectF& inner) {
    // The badge hugs its label with 4 pt at each side but does not grow past the cell.
    const double width = std::min(metrics.horizontalAdvance(label) + 8, inner.width());
    const double height = metrics.height() + 4;
    const QRectF badge(inner.left(), inner.center().y() - height / 2, width, height);
    painter.setPen(QPen(color, 0.6));
    painter.setBrush(mixWithWhite(color, 0.12));
    painter.drawRoundedRect(badge, 4, 4);
    painter.setBrush(Qt::NoBrush);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(badge, Qt::AlignCenter, label);
  };
  return cell;
}

void paintTable(PdfFlow& flow, const LedgerPdfRequest& request, const UrduPictures& pictures) {
  // The shares, the titles below and the cells of each line are matched by position, so a column
  // added or moved must change in all three.
  PdfTable table{.columnShares = {1, 1.2, 1, 0.7, 0.6, 0.8}, .lineWidth = 0.8, .lineColor = hexColor("#E0E0E0")};
  PdfTableRow heading{.background = hexColor("#EEEEEE")};
  for (const char* title : {"Date", "Item", "Party", "Type", "Qty", "Amount"})
    heading.cells.append(headingCell(QString::fromLatin1(title)));
  table.rows.append(heading);
  for (qsizetype i = 0; i < request.rows.size(); ++i) {
    const LedgerDisplayRow& row = request.rows[i];
    const QColor color = rowColor(row);
    const QString item = row.itemLabel();
    // The lookup goes by the exact text, so these must be the same strings that renderLedgerPdf
    // cached. A text without a picture is printed as it is.
    PdfTableRow line{.cells = {dataCell(rowDate(row)), dataCell(item, pictures.pictureOf(item)),
                               dataCell(row.party, pictures.pictureOf(row.party)), typeBadge(row.typeLabel(), color),
                               dataCell(row.formattedQuantity(), std::nullopt, color, true),
                               dataCell(fixed(row.amount, 2), std::nullopt, color, true)}};
    // The index leaves out the heading, so the first entry stays plain and the second is shaded.
    if (i % 2 == 1) line.background = hexColor("#F5F5F5");
    table.rows.append(line);
  }
  table.paint(flow);
  flow.space(16);
}

void paintTotals(PdfFlow& flow, const LedgerDisplaySummary& s) {
  // The same formula as in the summary boxes; change both together. Here the amount goes without
  // the plus sign the box adds.
  const double profit = s.outAmount - s.inventoryInAmount;
  const QFont font = documentFont(12, true);
  const QList<QPair<QString, QColor>> lines = {
      {QStringLiteral("Purchase: ") + fixed(s.purchaseOnlyAmount, 2), kPurchase},
      {QStringLiteral("Items: ") + fixed(s.inventoryInAmount, 2), kItems},
      {QStringLiteral("Sale: ") + fixed(s.outAmount, 2), kSale},
      {QStringLiteral("Profit: ") + fixed(profit, 2), profit >= 0 ? kProfit : kLoss},
  };
  for (int i = 0; i < lines.size(); ++i) {
    // The gap goes between lines only, none before the first.
    if (i > 0) flow.space(2);
    const QRectF area = flow.place(lineHeight(font));
    flow.painter().setFont(font);
    flow.painter().setPen(lines[i].second);
    flow.painter().drawText(area, Qt::AlignRight | Qt::AlignTop, lines[i].first);
  }
  flow.space(40);
}

}  // namespace

QByteArray renderLedgerPdf(const LedgerPdfRequest& request, const std::optional<QByteArray>& stamp,
                           const DateTime& today) {
  const LedgerDisplaySummary summary = LedgerService().calculateDisplaySummary(request.rows);
  // Three times the printed size, so the Urdu stands 11 pt high on paper.
  UrduPictures pictures(request.urduFamilies, 33);
  // Must run before the table is painted, which only looks pictures up. Repeated names cost one
  // rendering.
  for (const LedgerDisplayRow& row : request.rows) {
    pictures.cacheIfUrdu(row.itemLabel());
    pictures.cacheIfUrdu(row.party);
  }
  QBuffer output;
  output.open(QIODevice::WriteOnly);
  {
    // The inner block ends the flow's life before the buffer it writes to is read below.
    PdfFlow flow(output, 32);
    paintTitle(flow, request.appName);
    paintHeading(flow, request, today);
    paintDivider(flow);
    paintFilterBox(flow, request);
    paintSummaryBoxes(flow, summary);
    paintTable(flow, request, pictures);
    paintTotals(flow, summary);
    paintStampRow(flow, stamp, QStringLiteral("Thank you!"), documentFont(20, true), kItems);
    flow.finish();
  }
  return output.data();
}
