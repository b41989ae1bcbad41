// The home's painted tiles as keyboard controls: a figure card that opens a module and the retail
// sale box take the focus, show the focus ring and are pressed by Enter or Space; a card that
// opens nothing stays out of the tab order.

#include "common/screenshots.h"
#include "ui/home/retail_sale_box.h"
#include "ui/home/stat_card.h"
#include "ui/kit/theme_colors.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(HomeTilesKeysTest, FocusedTilesArePressedByEnterAndSpace) {
  QWidget window;
  auto* row = new QHBoxLayout(&window);
  auto* field = new QLineEdit(&window);
  int cardTaps = 0;
  int boxTaps = 0;
  auto* card = new StatCard(&window);
  card->setFigure(QColor(theme_colors::kGreen), QStringLiteral("sell"), QStringLiteral("Total Sales"), 3762130.55);
  card->setOnTap([&] { ++cardTaps; });
  auto* inert = new StatCard(&window);
  inert->setFigure(QColor(theme_colors::kTeal), QStringLiteral("inventory_2"), QStringLiteral("Inventory"), 12);
  auto* box = new RetailSaleBox([&] { ++boxTaps; }, &window);
  // The cards take the width they are given (as in the overview grid).
  card->setFixedWidth(240);
  inert->setFixedWidth(200);
  row->addWidget(field);
  row->addWidget(card);
  row->addWidget(inert);
  row->addWidget(box);
  window.resize(1200, 120);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  field->setFocus();
  QTest::keyClick(field, Qt::Key_Tab);
  ASSERT_TRUE(card->hasFocus()) << "Tab reaches the card that opens a module";
  const QImage focused = card->grab().toImage();
  saveScreenshot(window, QStringLiteral("home"), QStringLiteral("stat_card_focused"));
  EXPECT_EQ(focused.pixelColor(card->width() / 2, 1).rgba(), theme_colors::kFocusRing) << "the focus ring";
  QTest::keyClick(card, Qt::Key_Return);
  QTest::keyClick(card, Qt::Key_Space);
  QTest::keyClick(card, Qt::Key_A);
  EXPECT_EQ(cardTaps, 2);

  QTest::keyClick(card, Qt::Key_Tab);
  EXPECT_TRUE(box->hasFocus()) << "the inert card is skipped";
  EXPECT_EQ(inert->focusPolicy(), Qt::NoFocus);
  QTest::keyClick(box, Qt::Key_Enter);
  EXPECT_EQ(boxTaps, 1);

  card->setOnTap({});
  EXPECT_EQ(card->focusPolicy(), Qt::NoFocus);
  QTest::keyClick(card, Qt::Key_Return);
  EXPECT_EQ(cardTaps, 2);
}

}  // namespace
