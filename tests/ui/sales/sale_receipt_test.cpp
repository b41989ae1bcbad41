// A sale card's receipt and out pass as a user makes them: the choice, the out pass's details
// (blank fields refused), the last look with Save and Cancel, and the JPEG written where the save
// dialog points, offered under the receipt's own file name.

#include "common/screenshots.h"
#include "ui/kit/form_row.h"
#include "ui/kit/image_preview_dialog.h"
#include "ui/kit/out_pass_dialog.h"
#include "ui/kit/receipt_options_dialog.h"
#include "ui/sales/sale_form_world.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QImage>
#include <QTemporaryDir>

namespace {

// Drives a saved sale's receipt and out pass through the chain of dialogs a user meets, checking
// the titles, messages, offered file name and written image. Each test first calls savedSaleCard,
// then queues one answer for each dialog it expects, in the order they open, and only then clicks
// the receipt button. waitIdle holds the test until the queue is empty, so the checks that follow
// see the finished flow. The save dialog's handler leaves the name it was offered in a fixture
// field for the test to compare.
class SaleReceiptTest : public ::testing::Test {
protected:
  // An owner's customer with one saved credit sale, its card unfolded.
  SaleCard* savedSaleCard() {
    world.startOwner();
    world.stockItem(QStringLiteral("Sugar 50kg"), {40}, 4200);
    customer = world.addCustomer(QStringLiteral("Ali: Traders"));
    world.open(customer, QStringLiteral("Ali: Traders"));
    SaleCard* card = world.firstCard();
    world.typeRow(card, 0, QStringLiteral("Sugar 50kg"), QStringLiteral("4"), QStringLiteral("4300"));
    QTest::mouseClick(card->creditButton(), Qt::LeftButton);
    world.save(card);
    // The sale is found again by its id because saving may change the form's cards; first() needs
    // the save to have stored a sale for this customer.
    const QString saleId = world.liveSalesOf(customer).first()->saleId;
    return world.unfold(saleId);
  }
  // The preview: look at it, then press `button` on it.
  void previewNext(const QString& name, bool save) {
    // The handler runs after this helper has returned, so it holds copies of the name and the
    // choice. An ASSERT inside it leaves only the handler, not the test.
    world.dialogs.answerNext([name, save](QDialog& dialog) {
      auto* preview = qobject_cast<ImagePreviewDialog*>(&dialog);
      ASSERT_NE(preview, nullptr);
      preview->resize(520, 760);
      saveScreenshot(*preview, QStringLiteral("sales"), name);
      QTest::mouseClick(save ? preview->saveButton() : preview->cancelButton(), Qt::LeftButton);
    });
  }
  // The save dialog: note the name offered, then choose `path` (empty: cancel).
  void saveAsNext(const QString& path) {
    world.dialogs.answerNext([this, path](QDialog& dialog) {
      auto* files = qobject_cast<QFileDialog*>(&dialog);
      ASSERT_NE(files, nullptr);
      // Read before selectFile replaces the selection. With nothing selected, value(0) gives an
      // empty string instead of failing, and the name check then reports it.
      offered = QFileInfo(files->selectedFiles().value(0)).fileName();
      if (path.isEmpty()) {
        files->reject();
        return;
      }
      files->selectFile(path);
      // QFileDialog makes accept() protected, while QDialog has it public. The call is virtual, so
      // the file dialog's own accept still runs.
      static_cast<QDialog*>(files)->accept();
    });
  }
  // An answer that no dialog takes up, for example because the preview did not open, fails here
  // after 5 seconds. The failure ends this helper only, and the test's later checks still run.
  void waitIdle() {
    ASSERT_TRUE(QTest::qWaitFor([&] { return world.dialogs.pending() == 0; }, 5000));
    world.settle();
  }

  SaleFormWorld world;
  // Each test gets a new fixture and so an empty folder, which is removed with its files when the
  // fixture goes.
  QTemporaryDir folder;
  QString offered;
  QString customer;
};

TEST_F(SaleReceiptTest, AReceiptIsLookedAtThenSavedAsJpegUnderItsOwnName) {
  SaleCard* card = savedSaleCard();
  ASSERT_NE(card, nullptr);
  ASSERT_TRUE(card->receiptButton()->isVisible());
  const QString path = folder.path() + QStringLiteral("/receipt.jpg");
  // Three answers for three dialogs: the choice, the preview, then the file dialog. Queued in
  // another order, the preview's handler would meet the wrong dialog and fail its cast.
  world.dialogs.pressNext(QStringLiteral("Receipt"));
  previewNext(QStringLiteral("sale_receipt_preview"), true);
  saveAsNext(path);
  QTest::mouseClick(card->receiptButton(), Qt::LeftButton);
  waitIdle();
  EXPECT_EQ(world.dialogs.seen().front().title, QStringLiteral("Select Option"));
  // The name offered holds no character a file name may not.
  EXPECT_EQ(offered, QStringLiteral("sale_receipt_1_Ali_ Traders.jpg"));
  const QImage saved(path);
  // A null image means the file is missing or cannot be read as a picture, so this covers both
  // before the width is compared.
  ASSERT_FALSE(saved.isNull());
  EXPECT_EQ(saved.width(), 1313);
  EXPECT_EQ(world.snack(), QStringLiteral("Receipt saved to file"));

  // A cancelled save dialog: nothing written, and the user is told.
  world.dialogs.pressNext(QStringLiteral("Receipt"));
  // Save is pressed in the preview again, so the flow does reach the file dialog; the cancel under
  // test is the one made there.
  previewNext(QStringLiteral("sale_receipt_preview_again"), true);
  saveAsNext(QString());
  QTest::mouseClick(card->receiptButton(), Qt::LeftButton);
  waitIdle();
  EXPECT_EQ(world.snack(), QStringLiteral("Unable to save Receipt"));
}

TEST_F(SaleReceiptTest, AnOutPassAsksForTheDriverAndVehicleAndACancelledLookSavesNothing) {
  SaleCard* card = savedSaleCard();
  ASSERT_NE(card, nullptr);
  world.dialogs.pressNext(QStringLiteral("Out Pass"));
  world.dialogs.answerNext([](QDialog& dialog) {
    auto* details = qobject_cast<OutPassDialog*>(&dialog);
    ASSERT_NE(details, nullptr);
    // Each field leads with its icon: a person for the driver, a lorry for the vehicle.
    EXPECT_EQ(details->driverField()->actions().size(), 1);
    EXPECT_EQ(details->vehicleField()->actions().size(), 1);
    saveScreenshot(*details, QStringLiteral("sales"), QStringLiteral("sale_outpass_details"));
    // Pressed with both fields blank, so both rows must show their error from the one click.
    QTest::mouseClick(details->generateButton(), Qt::LeftButton);
    EXPECT_EQ(details->driverRow()->error(), QStringLiteral("Please enter driver name"));
    EXPECT_EQ(details->vehicleRow()->error(), QStringLiteral("Please enter vehicle number"));
    EXPECT_TRUE(details->isVisible()) << "a refused form stays open";
    // The name is typed with a space on either side and is still accepted: the second click has to
    // lead on to the preview.
    QTest::keyClicks(details->driverField(), QStringLiteral(" Rashid "));
    QTest::keyClicks(details->vehicleField(), QStringLiteral("LES-4521"));
    QTest::mouseClick(details->generateButton(), Qt::LeftButton);
  });
  // Cancel is pressed here, so no answer is queued for a file dialog; the preview must be the last
  // dialog seen.
  previewNext(QStringLiteral("sale_outpass_preview"), false);
  QTest::mouseClick(card->receiptButton(), Qt::LeftButton);
  waitIdle();
  EXPECT_EQ(world.dialogs.seen().back().title, QStringLiteral("Out Pass"));
  EXPECT_EQ(world.snack(), QString()) << "a cancelled look says nothing";
  EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

TEST_F(SaleReceiptTest, TheChoiceOffersBothDocumentsEachWithItsIconAndLine) {
  SaleCard* card = savedSaleCard();
  ASSERT_NE(card, nullptr);
  world.dialogs.answerNext([](QDialog& dialog) {
    auto* options = qobject_cast<ReceiptOptionsDialog*>(&dialog);
    ASSERT_NE(options, nullptr);
    // Gathers the texts of a choice in the order its labels are found, and whether one of them
    // holds a picture. An icon's label has no text, so it adds nothing to the list and only sets
    // the flag.
    const auto linesOf = [](QWidget* choice) {
      QStringList texts;
      bool pictured = false;
      for (QLabel* label : choice->findChildren<QLabel*>()) {
        if (!label->text().isEmpty()) texts << label->text();
        pictured = pictured || !label->pixmap().isNull();
      }
      return std::pair{texts, pictured};
    };
    EXPECT_EQ(linesOf(options->receiptChoice()),
              std::pair(QStringList{QStringLiteral("Receipt"), QStringLiteral("View standard sale receipt")}, true));
    EXPECT_EQ(linesOf(options->outPassChoice()),
              std::pair(QStringList{QStringLiteral("Out Pass"), QStringLiteral("Generate out pass with driver & vehicle info")},
                        true));
    saveScreenshot(*options, QStringLiteral("sales"), QStringLiteral("sale_receipt_options"));
    // A click on the choice's words presses the choice.
    QLabel* words = options->outPassChoice()->findChildren<QLabel*>().last();
    QTest::mouseClick(words, Qt::LeftButton);
    // Checked inside the handler, while the dialog is sure to exist.
    EXPECT_EQ(options->chosen(), ReceiptOptionsDialog::Choice::OutPass);
  });
  // Queued second, so it closes the out pass details that the choice above leads to.
  world.dialogs.escapeNext();
  QTest::mouseClick(card->receiptButton(), Qt::LeftButton);
  waitIdle();
  // Exactly two dialogs, the choice and the details: after Esc no preview may open.
  ASSERT_EQ(world.dialogs.seen().size(), 2u);
  EXPECT_EQ(world.dialogs.seen().front().title, QStringLiteral("Select Option"));
  EXPECT_EQ(world.dialogs.seen().back().title, QStringLiteral("Out Pass Details"));
  EXPECT_EQ(world.snack(), QString()) << "a cancelled out pass makes nothing";
}

TEST_F(SaleReceiptTest, AFoldedCardOffersTheCompactReceiptAtEveryWidth) {
  SaleCard* card = savedSaleCard();
  ASSERT_NE(card, nullptr);
  // The id is taken before folding, as the card is gone afterwards and its pointer must not be
  // used; from here the sale is reached by id alone.
  const QString saleId = world.liveSalesOf(customer).first()->saleId;
  card->toggleExpanded();
  world.settle();
  ASSERT_EQ(world.cardOf(*world.stored(saleId)), nullptr) << "the folded card is painted";
  for (const QSize size : {QSize(1280, 720), QSize(800, 600), QSize(420, 800)}) {
    world.window.resize(size);
    world.settle();
    // Looked up anew at each size, since a resize can move what is painted. An empty result means
    // the action is not offered at that width.
    const std::optional<PaintedAction> receipt = world.paintedAction(saleId, QStringLiteral("receipt"));
    ASSERT_TRUE(receipt) << size.width();
    EXPECT_EQ(receipt->action.tip, QStringLiteral("Receipt / Out Pass"));
    saveScreenshot(world.window, QStringLiteral("sales"),
                   QStringLiteral("sale_form_folded_receipt_%1x%2").arg(size.width()).arg(size.height()));
  }
  world.window.resize(1280, 720);
  world.settle();
  // Esc is queued before the painted receipt is clicked, so the choice closes at once and nothing
  // follows it.
  world.dialogs.escapeNext();
  world.clickPainted(saleId, QStringLiteral("receipt"));
  waitIdle();
  // back() on an empty list is undefined, so the test stops here if no dialog opened.
  ASSERT_FALSE(world.dialogs.seen().empty());
  EXPECT_EQ(world.dialogs.seen().back().title, QStringLiteral("Select Option"));
}

}  // namespace
