/*
 * Renders stock reports to PDF bytes and reads the page text back, so the checks work on what a
 * reader of the report would see. The range and quantity formatters are called directly; a long
 * report, a nearly empty one and a single-row one go through renderStockReportPdf and then
 * pdfPages. Page joins and runs of spaces are flattened before the searches, so spacing may change
 * without failing a test while a wrong figure fails.
 */
#include "document_test_support.h"
#include "documents/stock_report_pdf.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace document_test;

TEST(StockReportPdf, RangeAndQuantityTexts) {
  const auto d = [](int day) { return DateTime::local(2025, 3, day); };
  EXPECT_EQ(stockReportRange(std::nullopt, std::nullopt), QStringLiteral("ALL"));
  EXPECT_EQ(stockReportRange(std::nullopt, d(31)), QStringLiteral("TO 2025-03-31"));
  EXPECT_EQ(stockReportRange(d(1), std::nullopt), QStringLiteral("FROM 2025-03-01"));
  EXPECT_EQ(stockReportRange(d(1), d(31)), QStringLiteral("2025-03-01 TO 2025-03-31"));
  // A quantity is shown with one decimal, and 2.25 becomes 2.3. A trace such as -0.0004 counts as
  // zero and loses its sign, while -0.04 is large enough to keep it and reads -0.0.
  const QList<QPair<double, QString>> quantities = {{0, "0.0"},      {-0.0004, "0.0"}, {0.0004, "0.0"},
                                                    {-0.04, "-0.0"}, {2.25, "2.3"},    {-12.34, "-12.3"}};
  for (const auto& [value, text] : quantities) EXPECT_EQ(stockQuantityText(value), text) << value;
}

TEST(StockReportPdf, HeadingTableAndTotal) {
  const QString urdu = QString::fromUtf8("\u0686\u0627\u0648\u0644");
  StockReportPdfRequest request{.appName = QStringLiteral("Acme Traders"),
                                .fromDate = DateTime::local(2025, 3, 1),
                                .toDate = DateTime::local(2025, 3, 31),
                                .itemFilter = QStringLiteral("  ")};
  // Seventy rows force a second page. Row 5 makes the totals fractional: consumption is 69 x 1 +
  // 12.04 = 81.04, printed 81.0, and closing is 69 x 11 - 0.04 = 758.96, printed 759.0.
  for (int i = 1; i <= 70; ++i)
    request.rows.append({.serialNo = i,
                         .description = i == 3 ? urdu : QStringLiteral("Product %1").arg(i),
                         .unit = QStringLiteral("kg"),
                         .opening = 10,
                         .received = 2,
                         .consumption = i == 5 ? 12.04 : 1,
                         .closing = i == 5 ? -0.04 : 11});
  const QByteArray pdf = renderStockReportPdf(request, std::nullopt, kToday);
  keepSample(QStringLiteral("sample_stock_report.pdf"), pdf);
  const QStringList pages = pdfPages(pdf);
  ASSERT_GE(pages.size(), 2);
  const QString all = pages.join(QString()).simplified();
  for (const char* expected :
       {"ACME TRADERS", "STOCK REPORT", "DATE: 2025-03-01 TO 2025-03-31", "70 items", "Product 70 kg 10.0 2.0 1.0 11.0",
        "TOTAL 700.0 140.0 81.0 759.0", "Generated: 2025-03-05"})
    EXPECT_TRUE(all.contains(QString::fromLatin1(expected))) << expected;
  EXPECT_FALSE(all.contains(QStringLiteral("Item filter"))) << "a filter of blanks prints no line";
  // The Urdu name of row 3 must not come back as text, since such names are drawn as pictures.
  EXPECT_FALSE(all.contains(urdu));
  // The table heading is printed once, not again on the following pages.
  EXPECT_EQ(all.count(QStringLiteral("DESCRIPTION")), 1);

  // With no rows, dates or shop name the report still renders: the range reads ALL and the totals
  // are zeros.
  const QString empty = pdfPages(renderStockReportPdf({.itemFilter = QStringLiteral("rice")}, std::nullopt, kToday))
                            .join(QString())
                            .simplified();
  for (const char* expected : {"DATE: ALL", "0 items", "Item filter: rice", "TOTAL 0.0 0.0 0.0 0.0"})
    EXPECT_TRUE(empty.contains(QString::fromLatin1(expected))) << expected << "\n" << empty.toStdString();
  EXPECT_FALSE(empty.contains(QStringLiteral("ACME")));
}

TEST(StockReportPdf, EveryHeadingWordStaysWholeInItsColumn) {
  // The narrow quantity columns are slimmer than some bold heading words: such a word is set
  // smaller to fit, never broken across two lines.
  StockReportPdfRequest request;
  request.rows.append({.serialNo = 1, .description = QStringLiteral("Rice"), .unit = QStringLiteral("kg")});
  const QByteArray pdf = renderStockReportPdf(request, std::nullopt, kToday);
  keepSample(QStringLiteral("sample_stock_report_headings.pdf"), pdf);
  const QStringList words =
      pdfPages(pdf).join(QString()).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  // The text was split at white space, so a heading broken over two lines would leave two
  // fragments and no whole word to find.
  for (const char* heading :
       {"SR", "No", "DESCRIPTION", "UNIT", "OPENING", "BALANCE", "RECEIVED", "STOCK", "CONSUMPTION", "CLOSING"})
    EXPECT_TRUE(words.contains(QString::fromLatin1(heading))) << heading << "\n" << words.join(' ').toStdString();
}
