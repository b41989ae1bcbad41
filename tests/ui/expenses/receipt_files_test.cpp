// The purchase receipt, the purchase out pass and the expense receipt as the user makes them:
// the choice, the out pass's details, the last look and the JPEG written where the save dialog
// points (under the build folder, to be looked at), read back: its size, not blank, and the
// total's row drawn.

#include "common/screenshots.h"
#include "documents/expense_receipt.h"
#include "documents/receipt_painter.h"
#include "expense_world.h"
#include "ui/kit/image_preview_dialog.h"
#include "ui/kit/out_pass_dialog.h"
#include "ui/purchases/purchase_receipt_flow.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

namespace {

// Each test queues its answers to the dialogs first, in the order the dialogs will open, then
// starts the flow and waits until the queue is empty. Only after that are `offered`, the snack
// text and the written file ready to be checked.
class ReceiptFilesTest : public ::testing::Test {
protected:
  // Where the receipts go: the build folder when the test runs under ctest, else a temporary one.
  QString receiptPath(const QString& name) {
    QString folder = qEnvironmentVariable("MEROVANE_BUILD_DIR");
    folder = folder.isEmpty() ? scratch.path() : folder + QStringLiteral("/receipts");
    QDir().mkpath(folder);
    // A file left by an earlier run would otherwise be read back as if this run had written it.
    QFile::remove(folder + QLatin1Char('/') + name);
    return folder + QLatin1Char('/') + name;
  }
  // Queues the answers for the last two dialogs of a flow, the preview and then the file dialog,
  // so it must be called before the flow starts and after any earlier dialog's answer is queued.
  // The answers run after this method has returned, which is why they hold `name` and `path` by
  // value.
  void lookThenSave(const QString& name, const QString& path) {
    world.dialogs.answerNext([name](QDialog& dialog) {
      auto* preview = qobject_cast<ImagePreviewDialog*>(&dialog);
      ASSERT_NE(preview, nullptr);
      preview->resize(520, 760);
      saveScreenshot(*preview, QStringLiteral("expenses"), name);
      QTest::mouseClick(preview->saveButton(), Qt::LeftButton);
    });
    world.dialogs.answerNext([this, path](QDialog& dialog) {
      auto* files = qobject_cast<QFileDialog*>(&dialog);
      ASSERT_NE(files, nullptr);
      // The proposed name has to be read before selectFile puts the test's own path in its place.
      offered = QFileInfo(files->selectedFiles().value(0)).fileName();
      files->selectFile(path);
      // QFileDialog declares accept() protected, while in QDialog it is public. The call is
      // virtual, so the file dialog's own version still runs.
      static_cast<QDialog*>(files)->accept();
    });
  }
  // An empty queue means every expected dialog has opened and been answered; settling afterwards
  // lets the events that follow the last one run.
  void waitIdle() {
    ASSERT_TRUE(QTest::qWaitFor([&] { return world.dialogs.pending() == 0; }, 5000));
    world.settle();
  }
  // The file holds a receipt of the renderer's width, not blank, whose total line is drawn: the
  // same receipt without it differs there.
  static void expectReceipt(const QString& path, ReceiptDocument document) {
    // `document` is taken by value because its total is cleared further down, and the caller's
    // copy must keep it.
    const QImage saved(path);
    ASSERT_FALSE(saved.isNull()) << path.toStdString();
    const QImage drawn = renderReceipt(document);
    EXPECT_EQ(saved.size(), drawn.size());
    // Samples every fourth pixel in both directions, so 500 dark samples stand for roughly 8000
    // dark pixels.
    int dark = 0;
    for (int y = 0; y < saved.height(); y += 4)
      for (int x = 0; x < saved.width(); x += 4) dark += qGray(saved.pixel(x, y)) < 128 ? 1 : 0;
    EXPECT_GT(dark, 500) << "not blank";
    document.totalText.clear();
    const QImage withoutTotal = renderReceipt(document);
    // Compares only the right half, at every second pixel. JPEG is lossy and shifts shades
    // slightly even where the drawing is the same, so only a gray difference above 96 counts as
    // something drawn.
    int differing = 0;
    for (int y = 0; y < saved.height(); y += 2)
      for (int x = saved.width() / 2; x < saved.width(); x += 2)
        differing += std::abs(qGray(saved.pixel(x, y)) - qGray(withoutTotal.pixel(x, y))) > 96 ? 1 : 0;
    EXPECT_GT(differing, 50) << "the total's row is drawn";
  }

  ExpenseWorld world;
  QTemporaryDir scratch;
  // The file name the save dialog proposed, filled in by the answer queued in lookThenSave; each
  // flow overwrites the one before.
  QString offered;
};

TEST_F(ReceiptFilesTest, APurchaseRowsReceiptAndOutPassAreSavedAsJpeg) {
  world.startOwner();
  // The phone has spaces around it, to show that the receipt's phone line comes out without them.
  runTask(world.state().partyOperations.addParty(QStringLiteral("Acme Steel"), QStringLiteral(" 0300-1234567 ")));
  ASSERT_FALSE(world.state().parties.isEmpty());
  const Party party = world.state().parties.first();
  PurchaseLine line = PurchaseLine::create();
  // With no product name the receipt's row falls back to "New Item".
  line.product = QString();
  line.category = QStringLiteral("Raw");
  line.quantity = 5;
  line.price = 12.5;
  // The row is worth 5 x 12.5 = 62.50, so the receipt's paid total stops there and does not show
  // 100.
  line.paidAmount = 100;  // more than the row is worth
  line.dateTime = DateTime::local(2025, 3, 5, 14, 7);
  const Purchase purchase = Purchase::create(3, DateTime::now(), party.name, party.partyId, {line});
  world.open();

  const QString receipt = receiptPath(QStringLiteral("purchase_receipt_3.jpg"));
  // The choice between receipt and out pass opens first, so its answer is queued ahead of the
  // preview and the file dialog.
  world.dialogs.pressNext(QStringLiteral("Receipt"));
  lookThenSave(QStringLiteral("purchase_receipt_preview"), receipt);
  spawn(offerPurchaseReceipt(world.page, world.businessPageServices(), purchase, line));
  waitIdle();
  EXPECT_EQ(offered, "purchase_receipt_3.jpg");
  EXPECT_EQ(world.snack(), "Receipt saved to file");
  // Builds the same document apart from the flow, so that its text can be checked directly; the
  // image offers only pixels to compare.
  PurchaseReceiptInput input = purchaseReceiptInput(world.state(), purchase, line);
  EXPECT_EQ(input.phone.trimmed(), "0300-1234567");
  ReceiptDocument document = PurchaseReceipts::document(input);
  EXPECT_EQ(document.rows.value(0), (QStringList{"New Item", "Raw", "5.00", "12.50", "62.50"}));
  EXPECT_EQ(document.totalText, "Total Paid: 62.50");
  EXPECT_EQ(document.phoneLine, "Phone: 0300-1234567");
  expectReceipt(receipt, document);

  const QString outPass = receiptPath(QStringLiteral("purchase_outpass_3.jpg"));
  world.dialogs.pressNext(QStringLiteral("Out Pass"));
  // The out pass asks for its details between the choice and the preview, and this answer must sit
  // at that place in the queue.
  world.dialogs.answerNext([](QDialog& dialog) {
    auto* details = qobject_cast<OutPassDialog*>(&dialog);
    ASSERT_NE(details, nullptr);
    QTest::keyClicks(details->driverField(), QStringLiteral(" Rashid "));
    QTest::keyClicks(details->vehicleField(), QStringLiteral("LES-4521"));
    QTest::mouseClick(details->generateButton(), Qt::LeftButton);
  });
  lookThenSave(QStringLiteral("purchase_outpass_preview"), outPass);
  spawn(offerPurchaseReceipt(world.page, world.businessPageServices(), purchase, line));
  waitIdle();
  EXPECT_EQ(offered, "purchase_outpass_3.jpg");
  EXPECT_EQ(world.snack(), "Out Pass saved to file");
  // Reuses the receipt's input, since the purchase and line are the same; only the out pass flag
  // and the two typed details are added.
  input.outPass = true;
  input.driverName = QStringLiteral("Rashid");
  input.vehicleNumber = QStringLiteral("LES-4521");
  document = PurchaseReceipts::document(input);
  EXPECT_EQ(document.driverLine, "Driver: Rashid");
  expectReceipt(outPass, document);
}

TEST_F(ReceiptFilesTest, AnExpenseRowsReceiptIsSavedAsJpeg) {
  world.startOwner();
  ExpensePage* page = world.open();
  // The row is typed but not saved. The receipt is made from it as it stands, which is why the
  // store must still be empty at the end.
  world.type(0, QStringLiteral("  Diesel"), QStringLiteral("120"));
  const QString path = receiptPath(QStringLiteral("expense_receipt.jpg"));
  lookThenSave(QStringLiteral("expense_receipt_preview"), path);
  QTest::mouseClick(world.card(0)->receiptButton(), Qt::LeftButton);
  waitIdle();
  // The proposed name carries the first eight characters of the sheet's id.
  EXPECT_EQ(offered, QStringLiteral("expense_receipt_") + page->sheet().sheet().factoryExpenseId.left(8) +
                         QStringLiteral(".jpg"));
  EXPECT_EQ(world.snack(), "Receipt saved to file");
  const ExpenseRowPtr row = page->sheet().rows().first();
  ExpenseLine line = ExpenseLine::create(QStringLiteral("Diesel"), 120);
  // The row's own time is copied so that the expected receipt prints the same date as the one made
  // from the page.
  line.dateTime = row->dateTime;
  const ReceiptDocument document = ExpenseReceipts::document({.lines = {line}, .date = row->dateTime,
                                                              .sheetId = page->sheet().sheet().factoryExpenseId,
                                                              .branding = {}});
  EXPECT_EQ(document.rows.value(0).value(0), "Diesel");
  EXPECT_EQ(document.totalText, "Total: 120.00");
  expectReceipt(path, document);
  EXPECT_TRUE(world.storedSheets().isEmpty()) << "a receipt stores nothing";
}

TEST(ExpenseReceiptDocumentTest, NamesDatesAndTotals) {
  // A name of spaces only and no value: the receipt must still have a row, with "Expense Item" as
  // the name and 0.00 as the amount.
  ExpenseLine blank = ExpenseLine::create(QStringLiteral("   "));
  blank.dateTime = DateTime::local(2025, 3, 5, 14, 7);
  const ReceiptDocument document = ExpenseReceipts::document(
      {.lines = {blank}, .date = blank.dateTime, .sheetId = QStringLiteral("0123456789abcdef"), .branding = {}});
  // The two dates are written differently: day first with the time in the row, year first without
  // the time in the heading.
  EXPECT_EQ(document.rows.value(0), (QStringList{"Expense Item", "05/03/2025 14:07", "0.00"}));
  EXPECT_EQ(document.headingLines.value(0), "Date: 2025-03-05");
  EXPECT_EQ(document.totalText, "Total: 0.00");
  // Eight of the id's sixteen characters go into the file name.
  EXPECT_EQ(document.fileBaseName, "expense_receipt_01234567");
  EXPECT_TRUE(document.partyName.isEmpty());
}

}  // namespace
