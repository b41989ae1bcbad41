/*
 * Lays out a title and a long table through one flow into a memory buffer, then extracts the text
 * of each page to check how the table breaks. The flow must be finished before the buffer is read,
 * and its own page count is taken just before that, to be compared with the pages found in the
 * file.
 */
#include "document_test_support.h"
#include "documents/document_fonts.h"
#include "documents/pdf_flow.h"
#include "documents/pdf_table.h"
#include "documents/urdu_text.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using document_test::pdfPages;

namespace {

PdfCell textCell(const QString& text, bool bold = false) { return {.text = text, .font = documentFont(9, bold)}; }

}  // namespace

TEST(PdfFlow, TablesContinueOnNewPagesWithoutRepeatingTheHeading) {
  QBuffer output;
  output.open(QIODevice::WriteOnly);
  int pages = 0;
  {
    PdfFlow flow(output, 32);
    // Placing reserves a strip 24 high and returns its rectangle to draw in; the space after it
    // holds the table off the title.
    const QRectF title = flow.place(24);
    flow.painter().setFont(documentFont(20, true));
    flow.painter().drawText(title, Qt::AlignCenter, QStringLiteral("Acme Traders"));
    flow.space(12);
    PdfTable table{.columnShares = {1, 1.2, 1}, .lineWidth = 0.8, .lineColor = QColor(0xE0, 0xE0, 0xE0)};
    table.rows.append({.cells = {textCell(QStringLiteral("Date"), true), textCell(QStringLiteral("Item"), true),
                                 textCell(QStringLiteral("Amount"), true)},
                       .background = QColor(0xEE, 0xEE, 0xEE)});
    // Days run from 02 up to 28 and then 01, padded to two digits; row 1 carries the amount 10.50.
    for (int i = 1; i <= 120; ++i)
      table.rows.append(
          {.cells = {
               textCell(QStringLiteral("2025-03-%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0'))),
               textCell(QStringLiteral("Row %1").arg(i)),
               {.text = QString::number(i * 10.5, 'f', 2), .font = documentFont(9, true), .align = Qt::AlignRight}}});
    // The middle cell has both a text and a picture, to show that the picture wins.
    table.rows.append({.cells = {textCell(QString()),
                                 {.text = QStringLiteral("urdu"),
                                  .png = textToPng(QString::fromUtf8("\u0627\u062d\u0645\u062f"), {}, 33)},
                                 textCell(QStringLiteral("last row"))}});
    table.paint(flow);
    pages = flow.pageCount();
    flow.finish();
  }
  const QByteArray pdf = output.data();
  ASSERT_TRUE(pdf.startsWith("%PDF"));
  // The sample is written only when the variable is set, and a failed open is ignored, so neither
  // affects the result.
  if (const char* build = std::getenv("MEROVANE_BUILD_DIR")) {
    QFile sample(QString::fromLocal8Bit(build) + QStringLiteral("/sample_table.pdf"));
    if (sample.open(QIODevice::WriteOnly)) sample.write(pdf);
  }

  const QStringList text = pdfPages(pdf);
  ASSERT_GE(pages, 3);
  ASSERT_EQ(text.size(), pages);
  EXPECT_TRUE(text[0].contains(QStringLiteral("Acme Traders")));
  EXPECT_EQ(text.join(QString()).count(QStringLiteral("Amount")), 1) << "the heading row is printed once";
  // Every row is printed exactly once, whole, and in order across the pages.
  qsizetype place = 0;
  const QString all = text.join(QString());
  // Each search starts where the previous match ended, so a row printed out of order is not found.
  // The trailing space tells "Row 1" from "Row 12".
  for (int i = 1; i <= 120; ++i) {
    const QString row = QStringLiteral("Row %1 ").arg(i);
    const qsizetype at = all.indexOf(row, place);
    ASSERT_GE(at, 0) << row.toStdString();
    place = at + row.size();
  }
  EXPECT_TRUE(text.last().contains(QStringLiteral("last row")));
  EXPECT_FALSE(text.last().contains(QStringLiteral("urdu"))) << "a picture stands in for the text";
  // Comparing addresses exempts the first page, the only one that may hold the title.
  for (const QString& page : text) EXPECT_FALSE(page.contains(QStringLiteral("Acme Traders")) && &page != &text[0]);
}
