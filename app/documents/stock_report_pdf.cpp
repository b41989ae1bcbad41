/*
 * Lays out the stock report as a PDF in memory: a heading with the date range and item count, a
 * table of stock rows closed by a total row, and a stamp row with the day of generation. PdfFlow
 * hands out the space from top to bottom, so the order of the paint calls is the order on the
 * page. Pictures for Urdu descriptions and units are prepared before painting starts, and the
 * table only looks them up. Quantities share one text format and one tolerance around zero.
 */
#include "documents/stock_report_pdf.h"

#include "base/formatting.h"
#include "base/number_text.h"
#include "documents/document_fonts.h"
#include "documents/document_parts.h"
#include "documents/pdf_flow.h"
#include "domain/ledger/ledger_service.h"

#include <QBuffer>
#include <cmath>

namespace {

const QColor kTitle = hexColor("#111111");
const QColor kNegative = hexColor("#C2410C");
// Amounts nearer to zero than this count as zero, which absorbs the small remainders of
// floating-point sums.
constexpr double kZero = 0.0005;

// Black covers zero and tiny negatives: -0.0001 stays black, while -0.5 gets the warning colour.
QColor closingColor(double closing) { return closing < -kZero ? kNegative : QColor(Qt::black); }

void paintCentred(PdfFlow& flow, const QString& text, const QFont& font) {
  const QRectF area = flow.place(lineHeight(font));
  flow.painter().setFont(font);
  flow.painter().setPen(kTitle);
  flow.painter().drawText(area, Qt::AlignHCenter | Qt::AlignTop, text);
}

void paintHeading(PdfFlow& flow, const StockReportPdfRequest& request) {
  if (!request.appName.isEmpty()) paintCentred(flow, request.appName.toUpper(), documentFont(22, true));
  paintCentred(flow, QStringLiteral("STOCK REPORT"), documentFont(18, true));
  flow.space(12);
  const QFont bold = documentFont(10, true);
  // One placed line serves both texts: the date range is drawn at its left edge and the item count
  // at its right edge.
  const QRectF area = flow.place(lineHeight(bold));
  QPainter& painter = flow.painter();
  painter.setPen(Qt::black);
  painter.setFont(bold);
  painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("DATE: ") + stockReportRange(request.fromDate, request.toDate));
  painter.setFont(documentFont(10));
  const qsizetype count = request.rows.size();
  painter.drawText(area, Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(count) + (count == 1 ? QStringLiteral(" item") : QStringLiteral(" items")));
  // A filter of blanks alone prints no line and takes no space; any other filter is printed as it
  // was given, untrimmed.
  if (request.itemFilter && !request.itemFilter->trimmed().isEmpty()) {
    flow.space(4);
    const QFont font = documentFont(9);
    const QRectF line = flow.place(lineHeight(font));
    painter.setFont(font);
    painter.setPen(hexColor("#616161"));
    painter.drawText(line, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Item filter: ") + *request.itemFilter);
  }
  flow.space(8);
}

PdfCell quantityCell(double quantity, bool bold = false, const QColor& color = Qt::black) {
  return dataCell(stockQuantityText(quantity), std::nullopt, color, bold, Qt::AlignRight);
}

void paintTable(PdfFlow& flow, const StockReportPdfRequest& request, const UrduPictures& pictures) {
  // The seven shares stand in the order of the headings, and the heading, stock and total rows
  // each supply seven cells; adding a column means changing all four places.
  PdfTable table{.columnShares = {0.45, 2.3, 0.7, 1.0, 1.0, 1.0, 1.15}, .lineWidth = 0.7, .lineColor = Qt::black};
  PdfTableRow heading{.background = hexColor("#EEEEEE")};
  for (const char* title :
       {"SR\nNo", "DESCRIPTION", "UNIT", "OPENING\nBALANCE", "RECEIVED\nSTOCK", "CONSUMPTION", "CLOSING\nBALANCE"})
    heading.cells.append(headingCell(QString::fromLatin1(title)));
  table.rows.append(heading);
  for (const StockReportRow& row : request.rows)
    table.rows.append({.cells = {dataCell(QString::number(row.serialNo)),
                                 dataCell(row.description, pictures.pictureOf(row.description)),
                                 dataCell(row.unit, pictures.pictureOf(row.unit)), quantityCell(row.opening),
                                 quantityCell(row.received), quantityCell(row.consumption),
                                 quantityCell(row.closing, true, closingColor(row.closing))}});
  // The totals come from the ledger service over the same rows that are printed, and the closing
  // total follows the same colour rule as a single row.
  const StockReportSummary sum = LedgerService().calculateStockReportSummary(request.rows);
  table.rows.append(
      {.cells = {dataCell(QString()), dataCell(QStringLiteral("TOTAL"), std::nullopt, Qt::black, true),
                 dataCell(QString()), quantityCell(sum.opening, true), quantityCell(sum.received, true),
                 quantityCell(sum.consumption, true), quantityCell(sum.closing, true, closingColor(sum.closing))},
       .background = hexColor("#F5F5F5")});
  table.paint(flow);
  flow.space(28);
}

}  // namespace

// Either end may be open: both dates give "… TO …", one alone gives "TO …" or "FROM …", and none
// gives "ALL".
QString stockReportRange(const std::optional<DateTime>& fromDate, const std::optional<DateTime>& toDate) {
  if (fromDate && toDate) return formatDate(*fromDate) + QStringLiteral(" TO ") + formatDate(*toDate);
  if (toDate) return QStringLiteral("TO ") + formatDate(*toDate);
  if (fromDate) return QStringLiteral("FROM ") + formatDate(*fromDate);
  return QStringLiteral("ALL");
}

QString stockQuantityText(double quantity) {
  // Without this a remainder such as -0.0001 could show as a negative zero.
  if (std::fabs(quantity) < kZero) return QStringLiteral("0.0");
  return numberTextFixed(quantity, 1);
}

QByteArray renderStockReportPdf(const StockReportPdfRequest& request, const std::optional<QByteArray>& stamp,
                                const DateTime& today) {
  UrduPictures pictures(request.urduFamilies, 30);
  // The cache has to be filled here, because paintTable receives the pictures as const.
  for (const StockReportRow& row : request.rows) {
    pictures.cacheIfUrdu(row.description);
    pictures.cacheIfUrdu(row.unit);
  }
  QBuffer output;
  output.open(QIODevice::WriteOnly);
  {
    // The flow writes into the buffer, so it is finished and destroyed inside this block before
    // the bytes are read.
    PdfFlow flow(output, 24);
    paintHeading(flow, request);
    paintTable(flow, request, pictures);
    paintStampRow(flow, stamp, QStringLiteral("Generated: ") + formatDate(today), documentFont(9), Qt::black);
    flow.finish();
  }
  return output.data();
}
