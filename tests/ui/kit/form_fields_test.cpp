// The kit's typed form fields under the keyboard: number fields that refuse what is no number and
// keep full precision, Enter moving through a form and submitting from its last field, a date
// field whose bounds hold the date shown, the 12-hour time field, choice chips (apart or joined as
// segments) and a form row's error text.

#include "common/screenshots.h"
#include "ui/kit/choice_chips.h"
#include "ui/kit/date_time_fields.h"
#include "ui/kit/field_keys.h"
#include "ui/kit/form_row.h"
#include "ui/kit/number_field.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <optional>

namespace {

using NumberKind = NumberField::Kind;

// Text and value are checked apart because a field can hold text that gives no value: "-" and
// "1e999" stay as typed, yet read as std::nullopt.
TEST(FormFieldsTest, NumberFieldsTakeOnlyNumbers) {
  const struct {
    const char* typed;
    NumberKind kind;
    const char* shown;  // what the field holds after the keys
    std::optional<double> value;
  } cases[] = {
      {"30", NumberKind::amount, "30", 30},
      {"25.5", NumberKind::quantity, "25.5", 25.5},
      {"-12.75", NumberKind::amount, "-12.75", -12.75},
      {"-3", NumberKind::quantity, "3", 3},  // a quantity takes no minus sign
      {"1e3", NumberKind::amount, "1e3", 1000},
      {"nan", NumberKind::amount, "", std::nullopt},
      {"inf", NumberKind::amount, "", std::nullopt},
      {"12abc", NumberKind::amount, "12", 12},
      {"1e999", NumberKind::amount, "1e999", std::nullopt},  // too large for a double: no value
      {"1.", NumberKind::amount, "1.", 1},
      {"-", NumberKind::amount, "-", std::nullopt},
  };
  for (const auto& c : cases) {
    NumberField field(c.kind);
    // The keys arrive one at a time, so each character is accepted or refused against the text
    // before it. "12abc" keeps "12" and loses the letters, while "1e3" has to pass through "1e",
    // which is not yet a number, so unfinished text must be allowed to stand.
    QTest::keyClicks(&field, QString::fromLatin1(c.typed));
    EXPECT_EQ(field.text(), QString::fromLatin1(c.shown)) << c.typed;
    EXPECT_EQ(field.value(), c.value) << c.typed;
  }
}

TEST(FormFieldsTest, NumberFieldsKeepFullPrecisionInTheShortestText) {
  const struct {
    double value;
    NumberKind kind;
    const char* shown;
  } cases[] = {
      {25, NumberKind::quantity, "25.0"},
      {0.1 + 0.2, NumberKind::amount, "0.30000000000000004"},
      {3762130.55, NumberKind::amount, "3762130.55"},
      {-0.5, NumberKind::amount, "-0.5"},
      {-0.5, NumberKind::quantity, ""},
      {std::numeric_limits<double>::quiet_NaN(), NumberKind::amount, ""},
      {std::numeric_limits<double>::infinity(), NumberKind::amount, ""},
  };
  for (const auto& c : cases) {
    NumberField field(c.kind);
    field.setValue(c.value);
    EXPECT_EQ(field.text(), QString::fromLatin1(c.shown)) << c.shown;
    // The cases that leave the field empty have nothing to read back, and NaN would not compare
    // equal even to itself.
    if (!field.text().isEmpty()) {
      // The comparison is exact on purpose: EXPECT_DOUBLE_EQ allows a few units in the last place
      // and would accept 0.3 for 0.30000000000000004.
      EXPECT_EQ(field.value(), c.value) << "reads back as the same double";
    }
  }
}

TEST(FormFieldsTest, EnterMovesThroughTheFormAndSubmitsFromTheLastField) {
  QWidget form;
  auto* layout = new QVBoxLayout(&form);
  auto* name = new QLineEdit(&form);
  auto* quantity = new NumberField(NumberKind::quantity, &form);
  auto* price = new NumberField(NumberKind::amount, &form);
  // A braced list in a range-for needs one element type, hence the casts to QWidget*.
  for (QWidget* field : {static_cast<QWidget*>(name), static_cast<QWidget*>(quantity), static_cast<QWidget*>(price)})
    layout->addWidget(field);
  int submitted = 0;
  enterMovesThrough({name, quantity, price}, [&] { ++submitted; });
  // Both number fields start filled, so that the typing below shows whether it replaces the old
  // text or adds to it.
  quantity->setValue(25);
  price->setValue(120);
  form.show();
  // A widget reports hasFocus() only while its window is active, so the focus checks have to wait
  // for that.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

  name->setFocus();
  QTest::keyClicks(name, QStringLiteral("Rice"));
  QTest::keyClick(name, Qt::Key_Return);
  ASSERT_TRUE(quantity->hasFocus());
  // Entering the number field selected "25.0": typing replaces it (not 25.030).
  QTest::keyClicks(quantity, QStringLiteral("30"));
  // Key_Enter is the keypad's key and Key_Return the main one; both must move on.
  QTest::keyClick(quantity, Qt::Key_Enter);
  ASSERT_TRUE(price->hasFocus());
  // Enter has been pressed in two fields by now, and neither press may submit, as a field still
  // follows each.
  EXPECT_EQ(submitted, 0);
  QTest::keyClicks(price, QStringLiteral("99.5"));
  QTest::keyClick(price, Qt::Key_Return);
  EXPECT_EQ(submitted, 1);
  EXPECT_EQ(quantity->value(), 30.0);
  EXPECT_EQ(price->value(), 99.5);

  // Tab follows the same order.
  name->setFocus();
  QTest::keyClick(name, Qt::Key_Tab);
  EXPECT_TRUE(quantity->hasFocus());
  // The text is "30" as typed, not "30.0" as setValue() would write it: leaving the field does not
  // reformat it.
  EXPECT_EQ(quantity->selectedText(), QStringLiteral("30"));

  // So does a click into a number field: typing replaces the value.
  QTest::mouseClick(price, Qt::LeftButton, Qt::NoModifier, price->rect().center());
  EXPECT_TRUE(price->hasFocus());
  // The selection has to outlast both the press and the release of the click, which in a plain
  // line edit would just place the cursor.
  EXPECT_EQ(price->selectedText(), QStringLiteral("99.5"));
  QTest::keyClicks(price, QStringLiteral("120"));
  EXPECT_EQ(price->value(), 120.0);
}

TEST(FormFieldsTest, TheDateFieldsBoundsAlwaysHoldTheDateShown) {
  DateField field;
  field.setBounds(QDate(2025, 1, 1), QDate(2025, 12, 31));
  field.setValue(QDate(2025, 6, 15));
  EXPECT_EQ(field.minimumDate(), QDate(2025, 1, 1));
  EXPECT_EQ(field.maximumDate(), QDate(2025, 12, 31));
  // An older record's date is shown as it is, not moved to the first allowed date.
  field.setValue(QDate(2023, 3, 5));
  EXPECT_EQ(field.value(), QDate(2023, 3, 5));
  // The lower bound has moved down from 2025-01-01 to the date shown.
  EXPECT_EQ(field.minimumDate(), QDate(2023, 3, 5));
  EXPECT_EQ(field.text(), QStringLiteral("2023-03-05"));
  // Narrower bounds set afterwards still hold it.
  field.setBounds(QDate(2025, 1, 1), QDate(2025, 1, 31));
  EXPECT_EQ(field.value(), QDate(2023, 3, 5));
  field.setValue(QDate(2026, 2, 1));
  EXPECT_EQ(field.value(), QDate(2026, 2, 1));
  // The upper bound gives way too: 2026-02-01 lies past 2025-01-31, so the maximum becomes the
  // date itself.
  EXPECT_EQ(field.maximumDate(), QDate(2026, 2, 1));
}

TEST(FormFieldsTest, TheTimeFieldShowsTheTwelveHourClock) {
  const struct {
    QTime time;
    const char* shown;
  } cases[] = {{QTime(15, 5), "03:05 PM"}, {QTime(0, 0), "12:00 AM"}, {QTime(12, 30), "12:30 PM"}, {QTime(9, 41), "09:41 AM"}};
  TimeField field;
  // One field takes all the times in turn, so the steps also cross between AM and PM in both
  // directions. Midnight and half past noon are the cases where the hour reads 12.
  for (const auto& c : cases) {
    field.setValue(c.time);
    EXPECT_EQ(field.text(), QString::fromLatin1(c.shown));
    EXPECT_EQ(field.value(), c.time);
  }
}

TEST(FormFieldsTest, ChoiceChipsMoveWithTheArrowKeys) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* chips = new ChoiceChips({QStringLiteral("Cash"), QStringLiteral("Credit"), QStringLiteral("Bank")}, &window);
  layout->addWidget(chips);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  chips->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(chips->current(), QStringLiteral("Cash"));
  // The spy starts after the focus has come in, so it counts only the choices made from here on:
  // one for each of the four arrow keys.
  QSignalSpy chosen(chips, &ChoiceChips::chosen);
  QTest::keyClick(chips, Qt::Key_Right);
  QTest::keyClick(chips, Qt::Key_Right);
  EXPECT_EQ(chips->current(), QStringLiteral("Bank"));
  QTest::keyClick(chips, Qt::Key_Right);
  EXPECT_EQ(chips->current(), QStringLiteral("Cash")) << "round the end";
  QTest::keyClick(chips, Qt::Key_Left);
  EXPECT_EQ(chips->current(), QStringLiteral("Bank"));
  EXPECT_EQ(chosen.count(), 4);
  // Index 2 is already current and 7 is past the last of the three chips; neither may change the
  // choice or signal.
  chips->setCurrentIndex(2);
  chips->setCurrentIndex(7);
  EXPECT_EQ(chosen.count(), 4) << "no change, no signal";
  saveScreenshot(window, QStringLiteral("kit"), QStringLiteral("choice_chips"));
}

TEST(FormFieldsTest, ChoiceSegmentsTakeTheKeysAsGroupedButtonsAndCarryWhetherTheyAreChosen) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* before = new QPushButton(QStringLiteral("Before"), &window);
  layout->addWidget(before);
  auto* segments =
      new ChoiceChips({QStringLiteral("Cash"), QStringLiteral("Credit")}, ChoiceChips::Look::segments, &window);
  layout->addWidget(segments);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QPushButton* cash = segments->chip(0);
  QPushButton* credit = segments->chip(1);
  // The holder's sheet tells a segment not chosen by the property too, so it is set from the start.
  const auto chosenMarks = [&] {
    // The properties are read anew at each call. One that was never set would come back as an
    // invalid QVariant, which does not equal false, so the first check below fails unless both are
    // set from the start.
    return QList<QVariant>{cash->property(ChoiceChips::kChosen), credit->property(ChoiceChips::kChosen)};
  };
  EXPECT_EQ(chosenMarks(), (QList<QVariant>{false, false}));
  QSignalSpy chosen(segments, &ChoiceChips::chosen);

  // The steps build on each other: each starts from the focus, choice and count the one before
  // left. Space on the segment already chosen signals again (2 to 3) though the current text
  // stays, and Tab from the first segment skips the second, so the group is a single tab stop.
  const struct {
    const char* name;
    Qt::Key key;
    QWidget* focused;  // where the focus is after the key
    const char* current;
    int choices;  // the choices signalled so far
  } steps[] = {{"Tab onto the first", Qt::Key_Tab, cash, "", 0},
               {"Enter presses it", Qt::Key_Return, cash, "Cash", 1},
               {"Right moves on and chooses", Qt::Key_Right, credit, "Credit", 2},
               {"Space presses it", Qt::Key_Space, credit, "Credit", 3},
               {"Left moves back and chooses", Qt::Key_Left, cash, "Cash", 4},
               {"Tab leaves the segments", Qt::Key_Tab, before, "Cash", 4}};
  before->setFocus(Qt::TabFocusReason);
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    // The key goes to whichever widget has the focus, since the single buttons hold it and not the
    // group around them.
    QTest::keyClick(QApplication::focusWidget(), step.key);
    EXPECT_EQ(QApplication::focusWidget(), step.focused);
    EXPECT_EQ(segments->current(), QString::fromLatin1(step.current));
    EXPECT_EQ(chosen.count(), step.choices);
    // The property must agree with the button's checked state after each key, or the styling would
    // show another segment than the one chosen.
    EXPECT_EQ(chosenMarks(), (QList<QVariant>{cash->isChecked(), credit->isChecked()}));
  }
}

TEST(FormFieldsTest, AFormRowShowsItsErrorUnderTheField) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* field = new NumberField(NumberKind::amount);
  auto* row = new FormRow(QStringLiteral("&Price"), field, &window);
  layout->addWidget(row);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  // The "&" in the label makes a shortcut that moves the focus to the label's buddy, so it works
  // only if the row has set the field as that.
  EXPECT_EQ(row->label()->buddy(), field);
  EXPECT_TRUE(row->error().isEmpty());
  row->setError(QStringLiteral("Enter a price"));
  EXPECT_EQ(row->error(), QStringLiteral("Enter a price"));
  // The error is also put on the field itself, where a screen reader finds it while the field has
  // the focus.
  EXPECT_EQ(field->accessibleDescription(), QStringLiteral("Enter a price"));
  saveScreenshot(window, QStringLiteral("kit"), QStringLiteral("form_row_error"));
  row->setError(QString());
  EXPECT_TRUE(row->error().isEmpty());
  // Focus given to the row must end up in its field, so a caller can send the keyboard there
  // knowing only the row.
  row->setFocus();
  EXPECT_TRUE(field->hasFocus());
}

}  // namespace
