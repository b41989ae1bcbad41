// The wheel over drop-downs and spin boxes: a box without the focus keeps its value and the turn
// scrolls the page it stands in; a focused box still follows the wheel.

#include "common/wheel_turns.h"
#include "ui/kit/date_time_fields.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {

// One kind of box under test: `make` returns a new box without a parent, which the test puts into
// a layout that takes it over, and `name` tells the kinds apart in failure messages.
struct BoxKind {
  const char* name;
  std::function<QWidget*()> make;
};

QWidget* comboBox() {
  auto* box = new QComboBox;
  box->addItems({QStringLiteral("Immediately"), QStringLiteral("After 1 minute"), QStringLiteral("After 5 minutes")});
  // The middle entry, so a turn either way would have somewhere to go. The other makers also start
  // away from their limits; at a limit an unchanged value would prove nothing.
  box->setCurrentIndex(1);
  return box;
}

QWidget* spinBox() {
  auto* box = new QSpinBox;
  box->setRange(0, 100);
  box->setValue(50);
  return box;
}

QWidget* doubleSpinBox() {
  auto* box = new QDoubleSpinBox;
  box->setRange(0, 100);
  box->setValue(50);
  return box;
}

QWidget* dateField() {
  auto* box = new DateField;
  box->setBounds(QDate(2020, 1, 1), QDate(2030, 12, 31));
  box->setValue(QDate(2025, 6, 15));
  return box;
}

QWidget* timeField() {
  auto* box = new TimeField;
  box->setValue(QTime(9, 30));
  return box;
}

TEST(BoxWheel, AnUnfocusedBoxKeepsItsValueAndThePageScrollsAFocusedOneFollowsTheWheel) {
  const BoxKind kinds[] = {{"drop-down", comboBox},
                           {"spin box", spinBox},
                           {"decimal spin box", doubleSpinBox},
                           {"date field", dateField},
                           {"time field", timeField}};
  // Each kind gets its own page, so focus and scroll position start afresh. The page owns the body
  // and with it the box, and destroys both at the end of the round.
  for (const BoxKind& kind : kinds) {
    QScrollArea page;
    page.resize(400, 300);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    // Something else to hold the focus, so that the box is certain to be without it for the first
    // turns.
    auto* other = new QLineEdit(body);
    column->addWidget(other);
    QWidget* box = kind.make();
    column->addWidget(box);
    // Makes the body far taller than the 300 px page; without it there would be nothing to scroll.
    column->addSpacing(2000);
    page.setWidget(body);
    page.setWidgetResizable(true);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    other->setFocus();
    QApplication::processEvents();

    // The value is compared as `boxValue` reports it, which lets one test body serve all five
    // kinds.
    const QString before = boxValue(box);
    const QPoint centre = box->rect().center();
    // -1 turns down and 1 turns up. Down comes first because the page starts at the top, where a
    // turn up could not move it.
    turnWheel(box, centre, -1);
    EXPECT_EQ(boxValue(box), before) << kind.name << ": a turn down over the box without focus";
    EXPECT_FALSE(box->hasFocus()) << kind.name << ": the wheel gives no focus";
    EXPECT_GT(page.verticalScrollBar()->value(), 0) << kind.name << ": the turn scrolled the page instead";
    // The up turn is measured against this position, which the check above has shown to be more
    // than 0.
    const int scrolled = page.verticalScrollBar()->value();
    turnWheel(box, box->rect().center(), 1);
    EXPECT_EQ(boxValue(box), before) << kind.name << ": a turn up over the box without focus";
    EXPECT_LT(page.verticalScrollBar()->value(), scrolled) << kind.name;

    // Focused, the box is the one the wheel is meant for.
    page.verticalScrollBar()->setValue(0);
    // Focus is given as if by the Tab key, not by a click or the wheel.
    box->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    // The same downward turn as the first one; only the focus differs, so the changed value is due
    // to that.
    turnWheel(box, box->rect().center(), -1);
    EXPECT_NE(boxValue(box), before) << kind.name << ": a focused box follows the wheel";
  }
}

}  // namespace
