/*
 * Renders ledger requests to PDF bytes with a fixed day, then reads those bytes back, so the
 * expectations judge the finished document and not the drawing calls. The first test compares the
 * extracted text of small requests with phrases that must or must not appear. The second pushes
 * one ledger of 90 rows over several pages, with an Urdu name and a stamp; both are drawn as
 * pictures that text extraction can't show, so it also scans pixels of rendered pages. The rows of
 * both tests come from one helper.
 */
#include "document_test_support.h"
#include "documents/ledger_pdf.h"
#include "documents/urdu_text.h"
#include "domain/ledger/ledger_service.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace document_test;

namespace {


LedgerDisplayRow row(const QString& item, const QString& party, double quantity, double amount, MovementType type,
                     const QString& ref, bool affectsInventory, const DateTime& from, const DateTime& to) {
  LedgerDisplayRow r;
  r.item = item;
  r.party = party;
  r.quantity = quantity;
  r.amount = amount;
  // A row that does not affect inventory keeps its own quantity and amount but carries zero for
  // inventory: quantity 3 with the flag off gives 3 and 0.
  r.inventoryQuantity = affectsInventory ? quantity : 0;
  r.inventoryAmount = affectsInventory ? amount : 0;
  r.fromDate = from;
  r.toDate = to;
  r.type = type;
  r.ref = ref;
  r.affectsInventory = affectsInventory;
  r.isPurchaseOnly = type == MovementType::inwards && !affectsInventory;
  return r;
}

// Collapses each run of white space, line breaks included, to one space, so a phrase still matches
// when the page text splits it.
QString squeeze(QString text) { return text.simplified(); }

}  // namespace

TEST(LedgerPdf, HeadingFiltersBoxesAndTotals) {
  struct Case {
    const char* name;
    LedgerPdfRequest request;
    QStringList present;
    QStringList absent;
  };
  const auto d = [](int day) { return DateTime::local(2025, 1, day, 9); };
  // The sale of 100 less the purchase of 112.50 gives the expected profit of -12.50. Both rows
  // name Rice, hence "1 Items" beside "2 entries". Only the first row's two dates differ, and it
  // is the one expected with an arrow.
  const QList<LedgerDisplayRow> twoRows = {row(QStringLiteral("Rice"), QStringLiteral("Ali"), 3, 100,
                                               MovementType::outwards, QStringLiteral("sale"), true, d(3), d(9)),
                                           row(QStringLiteral("Rice"), QStringLiteral("Bilal"), 5, 112.5,
                                               MovementType::inwards, QStringLiteral("purchase"), true, d(2), d(2))};
  const QList<Case> cases = {
      {"no rows, detail, no filters",
       {.appName = QStringLiteral("Acme Traders")},
       {"Acme Traders", "Ledger", "Report", "Date: 2025-03-05", "0 entries", "Mode: Detail", "0 Purchase", "0 Items",
        "0 Sale", "+0.0", "-0.0", "+0.00", "Purchase: 0.00", "Profit: 0.00", "Thank you!"},
       {"Summary"}},
      {"summary mode shows its tag", {.viewMode = LedgerViewMode::summary}, {"Mode: Summary", "Summary"}, {"Detail"}},
      {"type and item filters",
       {.itemFilter = QStringLiteral("bolt"), .typeFilter = MovementType::outwards},
       {"Detail Sale bolt"},
       {}},
      {"dates",
       {.fromDate = DateTime::local(2025, 3, 1), .toDate = DateTime::local(2025, 3, 31)},
       {"From: 2025-03-01", "To: 2025-03-31"},
       {}},
      {"rows, a loss and a date range",
       {.rows = twoRows},
       {"2 entries", "-12.50", "Profit: -12.50", "2025-01-03 ->", "2025-01-09", "-3.0", "+5.0", "112.50", "1 Items"},
       {}},
      {"one row", {.rows = {twoRows[1]}}, {"1 entry"}, {"1 entries"}},
  };
  for (const Case& c : cases) {
    // Pages are joined with a space so that the last word of one page does not fuse with the first
    // of the next.
    const QString text = squeeze(pdfPages(renderLedgerPdf(c.request, std::nullopt, kToday)).join(QLatin1Char(' ')));
    for (const QString& expected : c.present)
      EXPECT_TRUE(text.contains(expected)) << c.name << ": " << expected.toStdString() << "\n" << text.toStdString();
    for (const QString& unexpected : c.absent)
      EXPECT_FALSE(text.contains(unexpected)) << c.name << ": " << unexpected.toStdString();
  }
  // An item filter of blanks is still a filter: the box appears with the mode tag.
  const QString blank =
      squeeze(pdfPages(renderLedgerPdf({.itemFilter = QStringLiteral("  ")}, std::nullopt, kToday)).join(QString()));
  EXPECT_TRUE(blank.contains(QStringLiteral("Mode: Detail Detail")) || blank.contains(QStringLiteral("Detail Detail")))
      << blank.toStdString();
}

TEST(LedgerPdf, LongLedgerFlowsOverPagesWithUrduAndStamp) {
  const QString urduParty = QString::fromUtf8("\u0627\u062d\u0645\u062f \u0679\u0631\u06cc\u0688\u0631\u0632");
  LedgerPdfRequest request{.appName = QStringLiteral("Acme Traders")};
  // Even rows are purchases and odd ones sales. Rows with i % 4 == 2 (2, 6, 10 and so on) are
  // purchases kept out of inventory, which produce the "(Not added to" label looked for below. The
  // day 1 + i % 28 stays within 1 to 28, and only row 0 has the Urdu party.
  for (int i = 0; i < 90; ++i)
    request.rows.append(row(QStringLiteral("Item %1").arg(i), i == 0 ? urduParty : QStringLiteral("Party %1").arg(i),
                            1 + i, 10.0 * i, i % 2 ? MovementType::outwards : MovementType::inwards,
                            i % 2 ? QStringLiteral("sale") : QStringLiteral("purchase"), i % 4 != 2,
                            DateTime::local(2025, 3, 1 + i % 28), DateTime::local(2025, 3, 1 + i % 28)));
  QImage stampImage(200, 120, QImage::Format_ARGB32);
  stampImage.fill(QColor(0x1E, 0x90, 0xFF));
  QByteArray stamp;
  {
    QBuffer buffer(&stamp);
    buffer.open(QIODevice::WriteOnly);
    stampImage.save(&buffer, "PNG");
  }
  const QByteArray pdf = renderLedgerPdf(request, stamp, kToday);
  keepSample(QStringLiteral("sample_ledger_report.pdf"), pdf);

  const QStringList pages = pdfPages(pdf);
  // Stops the test here when pages are missing, since the later steps read the last page.
  ASSERT_GE(pages.size(), 3);
  const QString all = pages.join(QString());
  EXPECT_EQ(all.count(QStringLiteral("Amount")), 1) << "the heading row is printed once";
  // The space after the number keeps "Item 1" from being found inside "Item 10".
  for (int i = 0; i < 90; ++i) EXPECT_TRUE(all.contains(QStringLiteral("Item %1 ").arg(i))) << i;
  EXPECT_TRUE(all.contains(QStringLiteral("(Not added to")));  // the label wraps in its cell
  EXPECT_TRUE(pages.last().contains(QStringLiteral("Thank you!")));
  EXPECT_FALSE(all.contains(urduParty)) << "Urdu is printed as a picture, not as text";

  // The Urdu party's cell holds ink: the first data row's Party column, on page 1.
  const QImage page = pdfPageImage(pdf, 1, 72);
  ASSERT_FALSE(page.isNull());
  bool foundInk = false;
  // The party column spans 2.2/5.3 to 3.2/5.3 of the content width, right of the 32 pt margin.
  const double width = 595.2756 - 64;
  // With a content width of about 531.28 the column runs from 252 to 352, and the inset of 3
  // pixels on each side narrows the scan to 255 up to 349, away from the column's edges.
  const int left = int(32 + width * 2.2 / 5.3) + 3, right = int(32 + width * 3.2 / 5.3) - 3;
  for (int y = 0; y < page.height() && !foundInk; ++y)
    for (int x = left; x < right && !foundInk; ++x) foundInk = qGray(page.pixel(x, y)) < 100 && y > 250;
  EXPECT_TRUE(foundInk);

  const QImage last = pdfPageImage(pdf, pages.size(), 72);
  bool blueStamp = false;
  // The match is exact because the stamp is one flat colour, so a single pixel suffices. A page
  // that failed to render has height 0 and leaves the flag false.
  for (int y = 0; y < last.height() && !blueStamp; ++y)
    for (int x = 32; x < 104 && !blueStamp; ++x) blueStamp = last.pixelColor(x, y) == QColor(0x1E, 0x90, 0xFF);
  EXPECT_TRUE(blueStamp) << "the stamp is printed at the left margin";

  // Stamp bytes that are no image leave the stamp out; the report is still made.
  const QStringList withoutStamp = pdfPages(renderLedgerPdf(request, QByteArray("not an image"), kToday));
  ASSERT_EQ(withoutStamp.size(), pages.size());
  EXPECT_TRUE(withoutStamp.last().contains(QStringLiteral("Thank you!")));
}
