// Pictures of the buying screens for a person to look at, at the three window sizes: the party
// list, a sheet with rows (wide above 700 pixels, narrow cards below), a row opened with Edit,
// the Undo bar after a row delete, and the payment rows.

#include "common/screenshots.h"
#include "purchase_sheet_world.h"

#include <QLabel>

namespace {

// A styled choice box keeps the platform's drop-down frame unless it is drawn bare, and in the
// sheet that frame doubles the field's border on the right and at the bottom. The box's border is
// as thin on every side, and its arrow shows.
void expectBareDropDown(QWidget& window, QComboBox* box) {
  ASSERT_NE(box, nullptr);
  const QImage image = window.grab(QRect(box->mapTo(&window, QPoint()), box->size())).toImage();
  const auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 160; };
  const auto edge = [&](QPoint from, QPoint step) {
    int width = 0;
    for (QPoint at = from; image.rect().contains(at) && dark(at.x(), at.y()); at += step) ++width;
    return width;
  };
  const int w = image.width(), h = image.height();
  EXPECT_EQ(edge({w - 1, h / 2}, {-1, 0}), edge({0, h / 2}, {1, 0})) << "the right border";
  EXPECT_EQ(edge({w - 8, h - 1}, {0, -1}), edge({w - 8, 0}, {0, 1})) << "the bottom border under the arrow";
  bool arrow = false;
  for (int x = w - 30; x < w - 4; ++x)
    for (int y = 4; y < h - 4; ++y) arrow = arrow || dark(x, y);
  EXPECT_TRUE(arrow) << "the drop-down shows no arrow";
}

TEST(PurchaseSheetScreens, PartyListSheetEditUndoAndPaymentsAtEachSize) {
  const QSize sizes[] = {{1280, 720}, {800, 600}, {420, 800}};
  for (const QSize size : sizes) {
    const QString tag = QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height());
    SCOPED_TRACE(tag.toStdString());
    PurchaseSheetWorld world;
    world.window.resize(size);
    world.startOwner();
    const QString partyId = world.addParty(QStringLiteral("Noor Yarn Traders"));
    world.addParty(QStringLiteral("Zain Dyes"));

    auto* parties = new PartyListPage(world.pageServices());
    world.show(parties, parties->partyList());
    world.settle();
    saveScreenshot(world.window, QStringLiteral("purchases"), QStringLiteral("party_list_") + tag);

    PurchaseSheetPage* sheet = world.openFor(partyId);
    sheet->setAddToInventoryDefault(true);
    const SheetRowPtr yarn = world.addAndSave({QStringLiteral("Cotton Yarn 20s"), QStringLiteral("10"),
                                               QStringLiteral("450"), QStringLiteral("1000"), QStringLiteral("520")});
    sheet->setAddToInventoryDefault(false);
    world.addAndSave({QStringLiteral("Freight"), QStringLiteral("1"), QStringLiteral("300")});
    QTest::mouseClick(sheet->addRowButton(), Qt::LeftButton);
    world.settle();
    world.type(world.topRow(), {QStringLiteral("Dye Red"), QStringLiteral("5"), QStringLiteral("80")});
    world.settle();
    EXPECT_EQ(sheet->wideSheet(), size.width() > 700);
    // The open row's header: a narrow card keeps the row's total in its line; a wide one reads
    // "Row 1 • date" on one line.
    PurchaseRowCard* open = world.cardOf(world.topRow());
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->headerTotal()->isVisible(), !sheet->wideSheet());
    if (!sheet->wideSheet()) {
      EXPECT_EQ(open->headerTotal()->text(), QStringLiteral("400.00"));
    }
    if (sheet->wideSheet()) {
      EXPECT_EQ(open->titleLabel()->text(), QStringLiteral("Row 1"));
      EXPECT_TRUE(open->whenLabel()->text().startsWith(QStringLiteral(" \u2022 ")));
      EXPECT_EQ(open->whenLabel()->geometry().center().y(), open->titleLabel()->geometry().center().y());
    }
    // "Add to inv" is a switch, not a tick box.
    EXPECT_EQ(sheet->addToInventorySwitch()->property("role").toString(), QStringLiteral("switch"));
    expectBareDropDown(world.window, world.cardOf(world.topRow())->findChild<QComboBox*>(QStringLiteral("categoryBox")));
    saveScreenshot(world.window, QStringLiteral("purchases"),
                   (sheet->wideSheet() ? QStringLiteral("sheet_wide_") : QStringLiteral("sheet_narrow_")) + tag);

    world.pressSaveOrEdit(yarn);
    world.cardOf(sheet->rowOf(yarn->lineId));
    saveScreenshot(world.window, QStringLiteral("purchases"), QStringLiteral("sheet_row_edit_") + tag);
    world.pressSaveOrEdit(sheet->rowOf(yarn->lineId));

    QTest::mouseClick(sheet->addPaymentButton(), Qt::LeftButton);
    world.settle();
    PurchasePaymentCard* payment = sheet->paymentCardOf(sheet->paymentRows().first());
    ASSERT_NE(payment, nullptr);
    PurchaseSheetWorld::typeInto(payment->amountField(), QStringLiteral("1500"));
    QTest::mouseClick(payment->checkButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->paymentRows().first()->row.isSaved; }, 5000));
    QTest::mouseClick(sheet->addPaymentButton(), Qt::LeftButton);
    world.settle();
    sheet->list()->scrollToRecord(PurchaseSheetPage::paymentEntryId(*sheet->paymentRows().first()));
    world.settle();
    saveScreenshot(world.window, QStringLiteral("purchases"), QStringLiteral("sheet_payments_") + tag);

    SheetRowPtr freight;
    for (const SheetRowPtr& row : sheet->sheetRows())
      if (row->product == QStringLiteral("Freight")) freight = row;
    ASSERT_NE(freight, nullptr);
    world.clickPainted(freight, PurchaseRowActions::kDelete);
    ASSERT_TRUE(QTest::qWaitFor([&] { return world.snack() == QStringLiteral("Row deleted"); }, 5000));
    world.settle();
    saveScreenshot(world.window, QStringLiteral("purchases"), QStringLiteral("sheet_undo_") + tag);
  }
}

}  // namespace
