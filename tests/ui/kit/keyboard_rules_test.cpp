// The kit's keyboard rules and the look of focus: Enter presses a focused button, a tool bar's
// button is reached by Tab, a page's starting control takes the focus when the page is shown,
// the focus ring shows on a focused themed button, and a long label is cut with "…".

#include "common/screenshots.h"
#include "ui/kit/button_roles.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/keyboard_rules.h"
#include "ui/kit/theme_colors.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Three buttons tell the rule from the default: one without it, one with it, and one with it that
// is disabled later. Each click signal is counted by its own spy.
TEST(KeyboardRulesTest, EnterPressesTheFocusedButton) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* field = new QLineEdit(&window);
  auto* plain = new QPushButton(QStringLiteral("Plain"), &window);
  auto* pressed = new QPushButton(QStringLiteral("Save"), &window);
  auto* disabled = new QPushButton(QStringLiteral("Off"), &window);
  for (QWidget* w : {static_cast<QWidget*>(field), static_cast<QWidget*>(plain), static_cast<QWidget*>(pressed),
                     static_cast<QWidget*>(disabled)})
    layout->addWidget(w);
  pressOnEnter(pressed);
  pressOnEnter(disabled);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  QSignalSpy plainClicks(plain, &QPushButton::clicked);
  QSignalSpy clicks(pressed, &QPushButton::clicked);
  QSignalSpy disabledClicks(disabled, &QPushButton::clicked);
  // Return is the main key and Enter the keypad's. Each is sent once to both enabled buttons, so
  // the button with the rule ends at 2 clicks.
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
    plain->setFocus();
    QTest::keyClick(plain, key);
    pressed->setFocus();
    QTest::keyClick(pressed, key);
  }
  EXPECT_EQ(plainClicks.count(), 0) << "without the rule a button answers Space only";
  EXPECT_EQ(clicks.count(), 2);
  // The focus is still on the button that has just answered both keys, so the modifier alone
  // accounts for the count staying at 2.
  QTest::keyClick(pressed, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(clicks.count(), 2) << "a modified Enter is left to shortcuts";
  // Disabled after the rule was installed, so having set the rule up earlier must not be enough to
  // make it click.
  disabled->setEnabled(false);
  QTest::keyClick(disabled, Qt::Key_Return);
  EXPECT_EQ(disabledClicks.count(), 0);
}

TEST(KeyboardRulesTest, ToolBarButtonsAreReachedByTabAndPressedByEnter) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* field = new QLineEdit(&window);
  auto* action = new QToolButton(&window);
  layout->addWidget(field);
  layout->addWidget(action);
  takeTabFocus(action);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  field->setFocus();
  // Tab and the mouse are checked apart: the click must leave the focus in the field, which is
  // also where the Tab press below has to start from.
  QTest::mouseClick(action, Qt::LeftButton);
  EXPECT_TRUE(field->hasFocus()) << "a click leaves the focus where it was";
  QTest::keyClick(field, Qt::Key_Tab);
  EXPECT_TRUE(action->hasFocus());
  // Created after the mouse click, so the count of 1 belongs to Return alone.
  QSignalSpy clicks(action, &QToolButton::clicked);
  QTest::keyClick(action, Qt::Key_Return);
  EXPECT_EQ(clicks.count(), 1);
}

TEST(KeyboardRulesTest, APageShowsWithItsStartingFocus) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* before = new QLineEdit(&window);
  auto* page = new QWidget(&window);
  auto* pageLayout = new QVBoxLayout(page);
  auto* first = new QLineEdit(page);
  auto* start = new QLineEdit(page);
  pageLayout->addWidget(first);
  pageLayout->addWidget(start);
  layout->addWidget(before);
  layout->addWidget(page);
  // The starting control is the second field of the page, so neither the first in the page nor the
  // first in the window can pass by the usual tab order.
  setStartingFocus(page, start);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  EXPECT_TRUE(start->hasFocus());
  // Takes the focus out of the page first, so the last check cannot pass on the focus left from
  // showing the window.
  before->setFocus();
  page->setFocus();  // as the navigator focuses the page it shows
  EXPECT_TRUE(start->hasFocus());
}

TEST(KeyboardRulesTest, AFocusedThemedButtonShowsTheRing) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* other = new QLineEdit(&window);
  auto* button = new QPushButton(QStringLiteral("Use Offline"), &window);
  button->setMinimumHeight(40);
  setButtonRole(button, ButtonRole::offlineStart);
  layout->addWidget(other);
  layout->addWidget(button);
  window.resize(240, 120);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  // Puts the focus elsewhere before the first picture; the same button is then pictured with it,
  // so the focus is the difference between the two.
  other->setFocus();
  const QImage unfocused = button->grab().toImage();
  button->setFocus();
  const QImage focused = button->grab().toImage();
  saveScreenshot(*button, QStringLiteral("kit"), QStringLiteral("focus_ring"));
  // The middle of the topmost pixel row, away from the corners, where the ring has to lie on the
  // button's very edge.
  const QPoint edge(button->width() / 2, 0);
  // The packed value includes alpha, so a ring blended or half transparent at this pixel would not
  // match.
  EXPECT_EQ(focused.pixelColor(edge).rgba(), theme_colors::kFocusRing);
  // Rules out an edge that has the ring's colour with or without the focus.
  EXPECT_NE(unfocused.pixelColor(edge).rgba(), theme_colors::kFocusRing);
}

TEST(KeyboardRulesTest, ALongLabelIsCutAndShowsItsTextAsATooltip) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  const QString longName(QStringLiteral("Premium basmati rice, extra long grain, aged two years, 25 kg bag"));
  auto* label = new ElidedLabel(longName, &window);
  // A short right-to-left text beside the long one: it fits, so it must stay whole and get no
  // tooltip.
  auto* urdu = new ElidedLabel(QStringLiteral("چاول"), &window);
  layout->addWidget(label);
  layout->addWidget(urdu);
  window.resize(160, 80);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  // 0x2026 is the single character "…", not three dots.
  EXPECT_TRUE(label->shownText().endsWith(QChar(0x2026))) << label->shownText().toStdString();
  EXPECT_LT(label->shownText().size(), longName.size());
  // The tooltip and the accessible name both carry the full text, so nothing is lost to the cut.
  EXPECT_EQ(label->toolTip(), longName);
  EXPECT_EQ(label->accessibleName(), longName);
  EXPECT_EQ(urdu->shownText(), QStringLiteral("چاول"));
  EXPECT_TRUE(urdu->toolTip().isEmpty()) << "a text that fits needs no tooltip";
  // A page that holds it as a QLabel sets its text through QLabel: the tooltip still follows.
  QLabel* asLabel = label;
  // QLabel::setText is not virtual, so this call runs the base's version whatever the label's
  // class defines. The label has to notice the new text by other means.
  asLabel->setText(longName + QStringLiteral(", sealed"));
  // Paints at once instead of waiting for the event loop, so the tooltip is up to date when it is
  // read.
  label->repaint();
  EXPECT_EQ(label->toolTip(), longName + QStringLiteral(", sealed"));
  label->setText(longName);
  // At 1000 px the name fits again. The wait lets the new width reach the label, after which both
  // the cut and the tooltip must be gone.
  window.resize(1000, 80);
  QTest::qWait(0);
  EXPECT_EQ(label->shownText(), longName);
  EXPECT_TRUE(label->toolTip().isEmpty());
}

}  // namespace
