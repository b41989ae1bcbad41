// The bank list dialog under the keyboard: it starts in its search field on the current bank,
// typing narrows the list, Up and Down move the choice, Enter picks, Esc clears the search and
// then cancels.

#include "common/screenshots.h"
#include "ui/kit/bank_picker_dialog.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The tests depend on this order and these names: Habib Bank stands directly before Meezan Bank,
// and only Allied Bank and Bank Alfalah contain "al". Check the expected picks when changing the
// list.
const QStringList kBanks{QStringLiteral("Allied Bank"), QStringLiteral("Askari Bank"), QStringLiteral("Bank Alfalah"),
                         QStringLiteral("Habib Bank"), QStringLiteral("Meezan Bank"), QStringLiteral("United Bank")};

TEST(BankPickerDialogTest, TypingNarrowsTheListAndEnterPicks) {
  BankPickerDialog dialog(QStringLiteral("Choose Bank"), kBanks, QStringLiteral("Habib Bank"));
  dialog.show();
  // A widget has the focus only in an active window, so the focus check and the keys have to wait
  // for this.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  auto* search = dialog.findChild<QLineEdit*>(QStringLiteral("bankSearch"));
  ASSERT_TRUE(search->hasFocus()) << "the dialog starts in its search field";
  saveScreenshot(dialog, QStringLiteral("kit"), QStringLiteral("bank_picker"));

  // Habib Bank, the current one, is filtered out here. With two rows left, two Downs end on the
  // second wherever the choice stood after the filtering.
  QTest::keyClicks(search, QStringLiteral("AL"));
  EXPECT_EQ(dialog.shownNames(), QStringList({QStringLiteral("Allied Bank"), QStringLiteral("Bank Alfalah")}))
      << "anywhere in the name, any case";
  QTest::keyClick(search, Qt::Key_Down);
  QTest::keyClick(search, Qt::Key_Down);  // stays on the last
  QTest::keyClick(search, Qt::Key_Return);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.chosen(), QStringLiteral("Bank Alfalah"));
}

TEST(BankPickerDialogTest, EnterPicksTheCurrentBankAndEscapeCancels) {
  {
    // The block destroys this dialog before the next one opens and needs the active window.
    BankPickerDialog dialog(QStringLiteral("Choose Bank"), kBanks, QStringLiteral("Meezan Bank"));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto* search = dialog.findChild<QLineEdit*>(QStringLiteral("bankSearch"));
    // One step up from Meezan Bank gives Habib Bank, which holds only if the choice started on the
    // current bank rather than on the first row.
    QTest::keyClick(search, Qt::Key_Up);
    // Key_Enter is the keypad's key, Key_Return the main one; between them the tests cover both.
    QTest::keyClick(search, Qt::Key_Enter);
    EXPECT_EQ(dialog.chosen(), QStringLiteral("Habib Bank"));
  }
  BankPickerDialog dialog(QStringLiteral("Choose Bank"), kBanks, QString());
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  auto* search = dialog.findChild<QLineEdit*>(QStringLiteral("bankSearch"));
  QTest::keyClicks(search, QStringLiteral("zzz"));
  EXPECT_TRUE(dialog.shownNames().isEmpty());
  QTest::keyClick(search, Qt::Key_Return);
  EXPECT_TRUE(dialog.isVisible()) << "nothing to pick";
  QTest::keyClick(search, Qt::Key_Escape);
  EXPECT_TRUE(search->text().isEmpty());
  EXPECT_TRUE(dialog.isVisible()) << "the first Esc clears the search";
  EXPECT_EQ(dialog.shownNames().size(), kBanks.size());
  QTest::keyClick(search, Qt::Key_Escape);
  EXPECT_FALSE(dialog.isVisible());
  // Rejected is also the result of a QDialog that has not finished, so the visibility check above
  // is what shows that it closed.
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_TRUE(dialog.chosen().isEmpty());
}

}  // namespace
