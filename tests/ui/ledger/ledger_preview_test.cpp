// The ledger's "Generate Receipt" and its two previews over the real state: the preview opens
// with the page's rows and filters, shows its first page, saves a PDF that holds the rows, and
// closes; nothing to print gives a snack bar and no preview; a document that cannot be made
// shows why in place of the pages.

#include "ledger_page_world.h"

#include "base/errors.h"
#include "ui/documents/pdf_pages_view.h"
#include "ui/documents/pdf_preview_page.h"
#include "ui/documents/show_preview.h"
#include "ui/ledger/stock_report_model.h"
#include "ui/ledger/stock_report_view.h"

#include <QFileDialog>
#include <QLabel>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QToolButton>

namespace {

using Ask = LedgerFiltersCard::Ask;

// The ledger world with the page's previews shown over the window as the application shows them.
class LedgerPreviewTest : public ::testing::Test {
protected:
  // Opens the page and stands in for the application's handler of previewRequested. Without this
  // connection a press of the receipt button would emit the signal and nothing would be shown.
  LedgerPage* open() {
    LedgerPage* page = world.open();
    // The page is also the connection's context object, so the connection ends with the page.
    QObject::connect(page, &LedgerPage::previewRequested, page, [this](PdfPreviewPage* shown) {
      preview = shown;
      ++requested;
      showPreview(*world.navigator, shown);
    });
    return page;
  }
  // Presses "Generate Receipt" and waits for the preview's first document, if one opens.
  void generate() {
    QTest::mouseClick(world.page->receiptButton(), Qt::LeftButton);
    QApplication::processEvents();
    // When nothing opened there is nothing to wait for, so a test that expects a preview must
    // check the pointer itself afterwards. The wait tests the pointer again because events run
    // meanwhile and the page could go away.
    if (preview) {
      EXPECT_TRUE(QTest::qWaitFor([this] { return preview && !preview->isMaking(); }));
    }
  }
  // Looks at every second pixel in both directions and needs one darker than grey 100 of 255, so a
  // white page or one with only pale shading does not count as drawn. An empty image has no pixels
  // to visit and gives false.
  static bool hasInk(const QImage& image) {
    for (int y = 0; y < image.height(); y += 2)
      for (int x = 0; x < image.width(); x += 2)
        if (qGray(image.pixel(x, y)) < 100) return true;
    return false;
  }
  // Saves one picture per window size, named like ledger_report_preview_800x600, then puts back
  // the size that world.open() uses by default, so the steps after it run on the usual layout.
  void shootEachSize(const QString& name) {
    for (const QSize size : {QSize(1280, 720), QSize(800, 600), QSize(420, 800)}) {
      world.window.resize(size);
      world.shoot(QStringLiteral("%1_%2x%3").arg(name).arg(size.width()).arg(size.height()));
    }
    world.window.resize(1280, 720);
  }
  // Saves through the share action into `path` and answers the PDF's text (pdftotext).
  QString saveAndRead(const QString& path) {
    // The answer has to be queued before the click, since the click is what brings up the file
    // dialog. The path is captured by value because the answer runs later.
    world.dialogs.answerNext([path](QDialog& dialog) {
      static_cast<QFileDialog&>(dialog).selectFile(path);
      dialog.accept();
    });
    QTest::mouseClick(preview->shareButton(), Qt::LeftButton);
    // The file can exist before it is completely written, so the wait also needs the preview to be
    // no longer busy before the PDF is read.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(path) && !preview->isBusy(); }));
    QProcess reader;
    // The final "-" sends the text to standard output. The tool must be installed: if it cannot
    // start, waitForFinished returns false and the expectation below fails.
    reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    EXPECT_TRUE(reader.waitForFinished());
    return QString::fromUtf8(reader.readAllStandardOutput());
  }

  LedgerPageWorld world;
  // Becomes null by itself when the page is destroyed, which is how the tests see that a closed
  // preview is really gone and not just hidden.
  QPointer<PdfPreviewPage> preview;
  int requested = 0;
};

}  // namespace

TEST_F(LedgerPreviewTest, TheLedgerReportShowsThePagesRowsSavesAndCloses) {
  world.seedShop();
  LedgerPage* page = open();
  world.press(Ask::purchase);
  world.typeItem(QStringLiteral("Rice"));
  // The seeded purchases have five rows, of which two are Rice: one from Bilal Traders and one
  // from Kamran. The Rice sales fall to the Purchases chip.
  ASSERT_EQ(page->shownView().rows.size(), 2);
  generate();
  ASSERT_TRUE(preview);
  EXPECT_EQ(world.navigator->topOverlay(), preview.data()) << "the preview stands over the ledger";
  EXPECT_EQ(preview->countChip()->text(), "2 movements");
  EXPECT_EQ(preview->summaryText()->text(), "Detail  •  Purchases  •  Item: Rice");
  EXPECT_TRUE(preview->errorText()->text().isEmpty()) << preview->errorText()->text().toStdString();
  ASSERT_GE(preview->pages()->pageCount(), 1);
  EXPECT_TRUE(hasInk(preview->pages()->pageImage(0))) << "page 1 is drawn";
  shootEachSize(QStringLiteral("ledger_report_preview"));

  QTemporaryDir saved;
  const QString text = saveAndRead(saved.filePath(QStringLiteral("ledger_report.pdf")));
  for (const char* shown : {"Rice", "Bilal Traders", "Kamran"})
    EXPECT_TRUE(text.contains(QString::fromLatin1(shown))) << shown << "\n" << text.toStdString();
  // Zara bought Rice too, so the item filter alone would let her row through. Her absence shows
  // that the type filter reached the document as well.
  EXPECT_FALSE(text.contains(QStringLiteral("Zara"))) << "a sale is not among the purchases";

  // Print: the document made anew and drawn page by page onto the printer the dialog chose.
  const QString printed = saved.filePath(QStringLiteral("printed.pdf"));
  // The dialog's printer is turned to PDF output into a file, so the print path runs without a
  // real printer and its result can be inspected.
  world.dialogs.answerNext([printed](QDialog& dialog) {
    QPrinter* printer = static_cast<QPrintDialog&>(dialog).printer();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(printed);
    dialog.done(QDialog::Accepted);
  });
  QTest::mouseClick(preview->printButton(), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(printed) && !preview->isBusy(); }));
  QProcess info;
  info.start(QStringLiteral("pdfinfo"), {printed});
  EXPECT_TRUE(info.waitForFinished());
  const QString pages = QString::fromUtf8(info.readAllStandardOutput());
  // The newline in the pattern keeps a count such as 10 from matching as 1.
  EXPECT_TRUE(pages.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << pages.toStdString();

  // The page's later changes do not reach an open preview.
  world.typeItem(QStringLiteral("x"));
  EXPECT_EQ(preview->countChip()->text(), "2 movements");
  QTest::mouseClick(preview->closeButton(), Qt::LeftButton);
  // Closing is waited for rather than checked at once, because the page is destroyed only when
  // later events run.
  EXPECT_TRUE(QTest::qWaitFor([this] { return preview.isNull(); }));
  EXPECT_EQ(world.navigator->overlayCount(), 0);
  EXPECT_EQ(world.navigator->top(), page);
}

TEST_F(LedgerPreviewTest, TheItemsChipOpensTheStockReport) {
  world.seedShop();
  LedgerPage* page = open();
  world.press(Ask::items);
  // The rows are copied before the preview opens, and the chip is compared with their number
  // rather than with a fixed figure.
  const QList<StockReportRow> rows = page->stockReport()->model()->rows();
  ASSERT_FALSE(rows.isEmpty());
  generate();
  ASSERT_TRUE(preview);
  EXPECT_EQ(preview->countChip()->text(), QStringLiteral("%1 items").arg(rows.size()));
  // The test sets no dates, yet the summary carries a range: it matches the first seeded purchase
  // on 1 March and the fixed "today", 15 March.
  EXPECT_TRUE(preview->summaryText()->text().startsWith(QStringLiteral("Items  |  2025-03-01 -> 2025-03-15")))
      << preview->summaryText()->text().toStdString();
  ASSERT_GE(preview->pages()->pageCount(), 1);
  EXPECT_TRUE(hasInk(preview->pages()->pageImage(0)));
  shootEachSize(QStringLiteral("stock_report_preview"));
  QTemporaryDir saved;
  const QString text = saveAndRead(saved.filePath(QStringLiteral("stock_report.pdf")));
  for (const char* shown : {"Rice", "Sugar", "Oil"})
    EXPECT_TRUE(text.contains(QString::fromLatin1(shown))) << shown << "\n" << text.toStdString();
}

// Only the owner is started and the shop is not seeded, so both modes have no rows.
TEST_F(LedgerPreviewTest, NothingToPrintGivesASnackBarAndNoPreview) {
  world.startOwner();
  open();
  // Both cases run on one page. Their messages differ, so the second cannot pass on the snack bar
  // left by the first.
  const struct {
    Ask mode;
    const char* snack;
  } cases[] = {{Ask::all, "No movements to generate receipt"}, {Ask::items, "No stock report rows to generate receipt"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.snack);
    world.press(c.mode);
    generate();
    EXPECT_EQ(world.snack(), QString::fromLatin1(c.snack));
    EXPECT_EQ(requested, 0);
  }
}

// The preview is built directly with its own document builder, without a ledger page, so that each
// way of failing can be put in by hand.
TEST_F(LedgerPreviewTest, ADocumentThatCannotBeMadeShowsWhyAndStillCloses) {
  const struct {
    const char* what;
    // The failing builder keeps a co_return after its throw because that makes the lambda a
    // coroutine: the error then travels through the Task instead of escaping from the call that
    // creates it.
    std::function<Task<QByteArray>()> build;
    const char* shown;
  } cases[] = {
      {"the builder fails",
       [] { return []() -> Task<QByteArray> { throw StateError(QStringLiteral("the stamp's folder is gone")); co_return {}; }(); },
       "Bad state: the stamp's folder is gone"},
      {"the bytes are no PDF", [] { return []() -> Task<QByteArray> { co_return QByteArray("not a pdf"); }(); },
       "The document could not be shown."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    preview = new PdfPreviewPage({.title = QStringLiteral("Report"), .build = c.build}, *world.presenter,
                                 *world.snackBars);
    showPreview(*world.navigator, preview);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !preview->isMaking(); }));
    EXPECT_TRUE(preview->errorText()->isVisible());
    EXPECT_TRUE(preview->errorText()->text().contains(QString::fromUtf8(c.shown)))
        << preview->errorText()->text().toStdString();
    EXPECT_EQ(preview->pages()->pageCount(), 0);
    QTest::mouseClick(preview->closeButton(), Qt::LeftButton);
    // The page must be gone before the next case stores its own preview in the same pointer.
    EXPECT_TRUE(QTest::qWaitFor([this] { return preview.isNull(); }));
  }
}

TEST_F(LedgerPreviewTest, APreviewClosedWhileItsDocumentIsPaintedLeavesTheLedgerWorking) {
  world.seedShop();
  LedgerPage* page = open();
  world.press(Ask::all);
  // generate() is not used here, as it would wait until the document is finished. This wait ends
  // as soon as the preview has opened.
  QTest::mouseClick(page->receiptButton(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([this] { return !preview.isNull(); }));
  // Closed at once: the document is still being painted on its worker.
  QTest::mouseClick(preview->closeButton(), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([this] { return preview.isNull(); }));
  // The order matters: the worker is first allowed to finish, then the events it may have queued
  // for the main thread are delivered, with the preview already destroyed. A late result that
  // still reached for the page would show up here.
  QThreadPool::globalInstance()->waitForDone();
  QApplication::processEvents();
  EXPECT_EQ(world.navigator->overlayCount(), 0);

  // The next report is made and shown as usual.
  generate();
  // The pointer was null after the close, so a set pointer means that a new preview was opened.
  ASSERT_TRUE(preview);
  EXPECT_TRUE(preview->errorText()->text().isEmpty()) << preview->errorText()->text().toStdString();
  EXPECT_GE(preview->pages()->pageCount(), 1);
}
