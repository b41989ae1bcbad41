// The employee list over the real business state: adding, editing and deleting an employee
// through its dialogs, marking today present, the search and its empty states, the figures, what
// a session without rights is offered, and screenshots.

#include "common/page_world.h"
#include "common/screenshots.h"
#include "ui/kit/page_title_bar.h"
#include "ui/kit/record_card_delegate.h"
#include "ui/staff/employee_cards.h"
#include "ui/staff/employee_dialog.h"
#include "ui/staff/employee_figures.h"
#include "ui/staff/employee_page.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>

namespace {

class EmployeePageWorld : public PageWorld {
public:
  EmployeePage* open() {
    page = new EmployeePage({.state = services.state,
                             .permissions = services.permissions,
                             .auth = services.auth,
                             .dialogs = *presenter,
                             .snackBars = *snackBars});
    show(page, page->employeeList());
    return page;
  }
  Employee hire(const QString& name, std::optional<QString> phone = std::nullopt, double salary = 15000) {
    Employee employee = Employee::create(name, kOwner, std::move(phone), salary);
    runTask(services.state.employeeOperations.addEmployee(employee));
    return employee;
  }
  std::optional<Employee> held(const QString& name) const {
    for (const Employee& employee : services.state.employees)
      if (!employee.deleted && employee.name == name) return employee;
    return std::nullopt;
  }
  // Answers the next employee dialog with these texts and presses its Add/Update button; the
  // dialog is kept in `lastDialog` to see whether it stayed open.
  void fillNextDialog(const QString& name, const QString& phone, const QString& salary) {
    dialogs.answerNext([this, name, phone, salary](QDialog& dialog) {
      auto* form = qobject_cast<EmployeeDialog*>(&dialog);
      ASSERT_NE(form, nullptr);
      lastDialog = form;
      // "Rs." stands once, before the salary field, and not again inside the empty field.
      int rupees = form->salaryField()->placeholderText().count(QStringLiteral("Rs."));
      for (const QLabel* label : form->findChildren<QLabel*>()) rupees += int(label->text().count(QStringLiteral("Rs.")));
      EXPECT_EQ(rupees, 1);
      form->nameField()->setText(name);
      form->phoneField()->setText(phone);
      form->salaryField()->setText(salary);
      form->saveButton()->click();
    });
  }
  bool dialogOpen() const { return lastDialog && lastDialog->isVisible(); }
  // The card's chips: this month's present and absent days, then the days they count.
  static QStringList chips(const RecordCard* card) {
    QStringList texts;
    for (const CardBadge& chip : card->chips) texts << chip.text;
    return texts;
  }
  void waitIdle() { ASSERT_TRUE(QTest::qWaitFor([&] { return !page->isBusy(); }, 5000)); }

  EmployeePage* page = nullptr;
  QPointer<EmployeeDialog> lastDialog;
};

TEST(EmployeePage, TheOwnerAddsEditsAndDeletesAnEmployee) {
  EmployeePageWorld world;
  world.startOwner();
  world.open();
  EXPECT_EQ(world.page->employeeList()->message(),
            QStringLiteral("No Employees Yet\nAdd your first employee to start tracking attendance and salary."));
  ASSERT_TRUE(world.page->addButton()->isVisible());

  // Missing fields: the dialog says so and stays open with what was typed.
  world.fillNextDialog(QStringLiteral("   "), QString(), QStringLiteral("5000"));
  QTest::mouseClick(world.page->addButton(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return world.snack() == QStringLiteral("Please fill required fields"); }, 5000));
  ASSERT_TRUE(world.dialogOpen());
  EXPECT_EQ(world.lastDialog->salaryField()->text(), QStringLiteral("5000"));
  world.lastDialog->reject();
  world.waitIdle();

  world.fillNextDialog(QStringLiteral("  Ali Khan "), QStringLiteral(" 0300 1234567 "), QStringLiteral("15000"));
  QTest::mouseClick(world.page->addButton(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return world.row(QStringLiteral("Ali Khan")) != nullptr; }, 5000));
  EXPECT_EQ(world.snack(), QStringLiteral("Ali Khan added successfully"));
  EXPECT_FALSE(world.dialogOpen());
  const RecordCard* card = world.row(QStringLiteral("Ali Khan"));
  EXPECT_EQ(PageWorld::details(card, 0), QStringLiteral("0300 1234567"));
  EXPECT_EQ(PageWorld::details(card, 1), QStringLiteral("Salary: 15000"));
  EXPECT_EQ(world.page->figures()->totalText(), QStringLiteral("1"));
  world.waitIdle();

  // A name another employee has: the refusal names the employee, and the dialog keeps the text.
  world.fillNextDialog(QStringLiteral("ali khan"), QString(), QStringLiteral("9000"));
  QTest::mouseClick(world.page->addButton(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return world.snack().startsWith(QStringLiteral("Error: ")); }, 5000));
  EXPECT_EQ(world.snack(), QStringLiteral("Error: Invalid argument(s): Employee \"ali khan\" already exists"));
  ASSERT_TRUE(world.dialogOpen());
  EXPECT_EQ(world.lastDialog->nameField()->text(), QStringLiteral("ali khan"));
  world.lastDialog->reject();
  world.waitIdle();

  // Editing starts from the stored values; an emptied phone is cleared.
  world.dialogs.answerNext([](QDialog& dialog) {
    auto* form = qobject_cast<EmployeeDialog*>(&dialog);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Edit Employee"));
    EXPECT_EQ(form->saveButton()->text(), QStringLiteral("Update"));
    EXPECT_EQ(form->salaryField()->text(), QStringLiteral("15000.0"));
    form->phoneField()->clear();
    form->salaryField()->setText(QStringLiteral("16000.5"));
    form->saveButton()->click();
  });
  // Edit and Delete are the entries of the card's menu, behind its one menu button.
  QStringList entries;
  for (const CardAction& entry : world.row(QStringLiteral("Ali Khan"))->menu) entries << entry.tip;
  EXPECT_EQ(entries, (QStringList{QStringLiteral("Edit"), QStringLiteral("Delete")}));
  EXPECT_NE(PageWorld::button(world.row(QStringLiteral("Ali Khan")), kCardMenuAction), nullptr);
  world.click(QStringLiteral("Ali Khan"), EmployeeActions::kEdit);
  ASSERT_TRUE(QTest::qWaitFor([&] { return world.snack() == QStringLiteral("Ali Khan updated successfully"); }, 5000));
  card = world.row(QStringLiteral("Ali Khan"));
  EXPECT_EQ(PageWorld::details(card, 0), QStringLiteral("No phone"));
  EXPECT_EQ(PageWorld::details(card, 1), QStringLiteral("Salary: 16001"));
  EXPECT_FALSE(world.held(QStringLiteral("Ali Khan"))->phone.has_value());
  world.waitIdle();

  // Deleting takes today's attendance with it, as the question says.
  const QString id = world.held(QStringLiteral("Ali Khan"))->employeeId;
  runTask(world.state().attendanceOperations.markAttendanceToday(id));
  world.dialogs.pressNext(QStringLiteral("Delete"));
  world.click(QStringLiteral("Ali Khan"), EmployeeActions::kDelete);
  ASSERT_TRUE(QTest::qWaitFor([&] { return world.shownNames().isEmpty(); }, 5000));
  EXPECT_EQ(world.dialogs.seen().back().title, QStringLiteral("Delete Employee?"));
  EXPECT_EQ(world.dialogs.seen().back().text,
            QStringLiteral("Are you sure you want to delete Ali Khan? Their attendance records and salary months will "
                           "be deleted with them."));
  EXPECT_EQ(world.snack(), QStringLiteral("Ali Khan deleted"));
  EXPECT_FALSE(world.held(QStringLiteral("Ali Khan")).has_value());
  EXPECT_FALSE(world.state().attendanceOperations.isAttendanceMarkedToday(id));
  EXPECT_EQ(world.page->figures()->totalText(), QStringLiteral("0"));
}

TEST(EmployeePage, ADeleteAnsweredCancelKeepsTheEmployee) {
  EmployeePageWorld world;
  world.startOwner();
  world.hire(QStringLiteral("Ali"));
  world.open();
  world.dialogs.pressNext(QStringLiteral("Cancel"));
  world.click(QStringLiteral("Ali"), EmployeeActions::kDelete);
  world.waitIdle();
  EXPECT_EQ(world.shownNames(), QStringList{QStringLiteral("Ali")});
  EXPECT_TRUE(world.held(QStringLiteral("Ali")).has_value());
}

TEST(EmployeePage, TheKeyboardFillsTheDialogAndEnterInTheSalarySaves) {
  EmployeePageWorld world;
  world.startOwner();
  world.open();
  world.dialogs.answerNext([](QDialog& dialog) {
    auto* form = qobject_cast<EmployeeDialog*>(&dialog);
    ASSERT_NE(form, nullptr);
    QTest::keyClicks(form->nameField(), QStringLiteral("Sara"));
    QTest::keyClick(form->nameField(), Qt::Key_Return);
    ASSERT_EQ(dialog.focusWidget(), form->phoneField());
    QTest::keyClicks(form->phoneField(), QStringLiteral("0321"));
    QTest::keyClick(form->phoneField(), Qt::Key_Return);
    ASSERT_EQ(dialog.focusWidget(), form->salaryField());
    // The comma and the third decimal are dropped as they are typed.
    QTest::keyClicks(form->salaryField(), QStringLiteral("1,200.505"));
    EXPECT_EQ(form->salaryField()->text(), QStringLiteral("1200.50"));
    QTest::keyClick(form->salaryField(), Qt::Key_Return);
  });
  world.page->addButton()->setFocus();
  QTest::keyClick(world.page->addButton(), Qt::Key_Space);
  ASSERT_TRUE(QTest::qWaitFor([&] { return world.held(QStringLiteral("Sara")).has_value(); }, 5000));
  EXPECT_EQ(world.held(QStringLiteral("Sara"))->monthlySalary, 1200.5);
  EXPECT_EQ(world.held(QStringLiteral("Sara"))->phone, QStringLiteral("0321"));
}

// The salary takes no minus sign (digits, one point, two decimals), and one typed or pasted is
// never dropped unremarked: "-5000" typed key by key reads 5000 with the reason at the field,
// pasted it leaves the field empty, which the save refuses.
TEST(EmployeePage, AMinusInTheSalaryIsLeftOutAndTheFieldSaysSo) {
  EmployeePageWorld world;
  world.startOwner();
  world.open();
  const QString note = QStringLiteral("A salary cannot be negative: the minus sign was left out");
  world.dialogs.answerNext([&](QDialog& dialog) {
    auto* form = qobject_cast<EmployeeDialog*>(&dialog);
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->salaryNote()->isVisibleTo(form));
    QTest::keyClicks(form->nameField(), QStringLiteral("Sara"));
    QTest::keyClicks(form->salaryField(), QStringLiteral("4000"));
    EXPECT_FALSE(form->salaryNote()->isVisibleTo(form)) << "digits alone need no note";
    form->salaryField()->selectAll();
    QTest::keyClicks(form->salaryField(), QStringLiteral("-5000"));
    EXPECT_EQ(form->salaryField()->text(), QStringLiteral("5000"));
    EXPECT_TRUE(form->salaryNote()->isVisibleTo(form));
    EXPECT_EQ(form->salaryNote()->text(), note);
    QTest::qWait(20);
    saveScreenshot(*form, QStringLiteral("staff"), QStringLiteral("employee_dialog_minus_refused"));
    // Pasted whole, the leading part that is a salary is empty: nothing to save.
    form->salaryField()->selectAll();
    form->salaryField()->insert(QStringLiteral("-5000"));
    EXPECT_EQ(form->salaryField()->text(), QString());
    EXPECT_TRUE(form->salaryNote()->isVisibleTo(form));
    form->saveButton()->click();
    EXPECT_EQ(world.snack(), QStringLiteral("Please fill required fields"));
    form->reject();
  });
  QTest::mouseClick(world.page->addButton(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !world.page->isBusy(); }, 5000));
  EXPECT_FALSE(world.held(QStringLiteral("Sara")).has_value());
}

TEST(EmployeePage, MarkingTodayShowsMarkedAndCountsThePresentDay) {
  EmployeePageWorld world;
  world.startOwner();
  const Employee ali = world.hire(QStringLiteral("Ali"));
  world.hire(QStringLiteral("Bilal"));
  world.open();
  // Today unmarked counts as absent on a weekday, as the month's summary counts it.
  // The line names the days it counted: Ali joined today.
  const QString today = QLocale(QLocale::English).toString(QDate::currentDate(), QStringLiteral("MMM d"));
  const bool weekday = QDate::currentDate().dayOfWeek() <= 5;
  EXPECT_EQ(world.chips(world.row(QStringLiteral("Ali"))),
            QStringList({"0 P", weekday ? "1 A" : "0 A", today}));
  world.click(QStringLiteral("Ali"), EmployeeActions::kMarkPresent);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !PageWorld::badge(world.row(QStringLiteral("Ali"))).isEmpty(); }, 5000));
  EXPECT_EQ(world.snack(), QStringLiteral("Ali marked present for today"));
  EXPECT_EQ(world.snackBars->current()->background, QColor::fromRgb(0xFF2E7D32));
  const RecordCard* card = world.row(QStringLiteral("Ali"));
  EXPECT_EQ(PageWorld::badge(card), QStringLiteral("Marked"));
  EXPECT_EQ(PageWorld::button(card, EmployeeActions::kMarkPresent), nullptr);
  EXPECT_EQ(world.chips(card), QStringList({"1 P", "0 A", today}));
  EXPECT_NE(PageWorld::button(world.row(QStringLiteral("Bilal")), EmployeeActions::kMarkPresent), nullptr);
  EXPECT_EQ(world.page->figures()->presentText(), QStringLiteral("1"));
  world.waitIdle();

  // Today already marked elsewhere: the refusal in full, on red.
  runTask(world.page->markPresent(ali.employeeId));
  EXPECT_EQ(world.snack(), QStringLiteral("Error: Invalid argument(s): Attendance already marked for today"));
  EXPECT_EQ(world.snackBars->current()->background, QColor::fromRgb(0xFFD32F2F));
}

TEST(EmployeePage, SalariesPaidFollowsThisMonthsPayments) {
  EmployeePageWorld world;
  world.startOwner();
  const Employee ali = world.hire(QStringLiteral("Ali"), std::nullopt, 31000);
  runTask(world.state().attendanceOperations.markAttendanceToday(ali.employeeId));
  world.open();
  EXPECT_EQ(world.page->figures()->paidText(), QStringLiteral("0"));
  const QDate today = QDate::currentDate();
  const EmployeeSalaryMonth sheet =
      runTask(world.state().salaryMonthOperations.closeSalaryMonth(ali.employeeId, today.month(), today.year()));
  runTask(world.state().salaryMonthOperations.recordSalaryPayment(sheet.salaryMonthId, 250.5));
  EXPECT_EQ(world.page->figures()->paidText(), QStringLiteral("251"));
}

TEST(EmployeePage, TheSearchMatchesNameOrPhoneAndSaysWhenNothingMatches) {
  EmployeePageWorld world;
  world.startOwner();
  world.hire(QStringLiteral("Khalid"));
  world.hire(QStringLiteral("Alina"), QStringLiteral("0300-555"));
  world.hire(QStringLiteral("Noor"), QStringLiteral("0321-777"));
  world.open();
  EXPECT_EQ(world.shownNames(), QStringList({"Alina", "Khalid", "Noor"}));
  const struct {
    const char* typed;
    QStringList shown;
    const char* message;
  } cases[] = {
      {"al", {"Alina", "Khalid"}, ""},
      {" al", {}, "No Results\nNo employees match your search."},
      {"777", {"Noor"}, ""},
      {"", {"Alina", "Khalid", "Noor"}, ""},
  };
  QLineEdit* search = world.page->titleBar()->searchField();
  for (const auto& c : cases) {
    search->setText(QString::fromLatin1(c.typed));
    EXPECT_EQ(world.shownNames(), c.shown) << c.typed;
    EXPECT_EQ(world.page->employeeList()->message(), QString::fromLatin1(c.message)) << c.typed;
  }
}

TEST(EmployeePage, ASessionIsOfferedOnlyWhatItsRightsAllow) {
  EmployeePageWorld world;
  world.startStaff({QStringLiteral("employees.view")});
  Employee held = Employee::create(QStringLiteral("Ali"), PageWorld::kOwner, std::nullopt, 1000);
  world.services.store.upsertEmployee(held);
  runTask(world.state().refreshLocalState());
  world.open();
  EXPECT_FALSE(world.page->addButton()->isVisible());
  const RecordCard* card = world.row(QStringLiteral("Ali"));
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(PageWorld::button(card, EmployeeActions::kEdit), nullptr);
  EXPECT_EQ(PageWorld::button(card, EmployeeActions::kDelete), nullptr);
  EXPECT_EQ(PageWorld::button(card, kCardMenuAction), nullptr) << "no menu button with nothing in its menu";
  ASSERT_NE(PageWorld::button(card, EmployeeActions::kMarkPresent), nullptr);
  EXPECT_FALSE(PageWorld::button(card, EmployeeActions::kMarkPresent)->enabled);
  // Pressed anyway (its key), it does nothing.
  runTask(world.page->markPresent(held.employeeId));
  EXPECT_FALSE(world.state().attendanceOperations.isAttendanceMarkedToday(held.employeeId));
}

// The cards stand in 3 columns from a body 1100 wide, 2 from 800, else 1, each card as wide as
// its column allows and the grid's cards of one height; the side padding and the spacing grow
// with the window.
TEST(EmployeePage, TheCardsStandInOneTwoOrThreeColumnsByTheWidth) {
  EmployeePageWorld world;
  world.startOwner();
  for (const char* name : {"Ali", "Bilal", "Danish", "Farah", "Hina"}) world.hire(QString::fromLatin1(name));
  world.open();
  const struct {
    int width;
    int columns;
    int padding;
  } cases[] = {{1280, 3, 48}, {1100, 3, 48}, {1099, 2, 32}, {800, 2, 32}, {799, 1, 16}, {420, 1, 16}};
  RecordListView* view = world.page->employeeList()->view();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    world.window.resize(c.width, 720);
    // The list lays its cards out again a moment after a resize.
    QTest::qWait(300);
    ASSERT_EQ(world.page->width(), c.width);
    EXPECT_EQ(view->cardGrid().columns, c.columns);
    // The cards of the first row: side by side, equally wide, together filling the padded width.
    QList<QRect> cards;
    for (int row = 0; row < 5; ++row)
      cards << RecordCardDelegate::geometry(view->visualRect(view->model()->index(row, 0)), *world.shownCards()[row],
                                            view->font(), view->cardDelegate()->margins())
                   .card;
    int inFirstRow = 0;
    for (const QRect& card : cards) inFirstRow += card.top() == cards[0].top() ? 1 : 0;
    EXPECT_EQ(inFirstRow, c.columns);
    EXPECT_EQ(cards[c.columns].left(), cards[0].left()) << "the next row starts under the first card";
    const QPoint origin = view->viewport()->mapTo(world.page, QPoint(0, 0));
    EXPECT_NEAR(origin.x() + cards[0].left(), c.padding, 1);
    // The row ends at the padding, but for the pixels that do not share out evenly among the
    // columns (and a narrow padding's room for the scroll bar).
    const int rowEnd = origin.x() + cards[c.columns - 1].right() + 1;
    const int scrollBar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view->verticalScrollBar());
    EXPECT_LE(rowEnd, c.width - c.padding);
    EXPECT_GE(rowEnd, c.width - c.padding - c.columns - 1 - (c.padding < 32 ? scrollBar : 0));
    EXPECT_GE(view->visualRect(view->model()->index(0, 0)).height(), c.columns > 1 ? 154 : 0);
  }
}

// In the grid, Right walks the current card's buttons and then on to the next card, Left back;
// Up and Down move by rows; Enter opens the employee's attendance, the card's keys press its
// actions, and a click on the card's body opens it too.
TEST(EmployeePage, TheKeyboardWalksTheGridInReadingOrder) {
  EmployeePageWorld world;
  world.startOwner();
  for (const char* name : {"Ali", "Bilal", "Danish", "Farah"}) world.hire(QString::fromLatin1(name));
  world.open();
  world.window.resize(1280, 720);
  QTest::qWait(300);
  QStringList opened;
  QObject::connect(world.page, &EmployeePage::attendanceRequested,
                   [&opened](const Employee& employee) { opened << employee.name; });
  RecordListView* view = world.page->employeeList()->view();
  view->setFocus();
  view->setCurrentIndex(view->model()->index(0, 0));
  auto current = [&] { return world.shownCards()[view->currentIndex().row()]->title; };
  const struct {
    const char* what;
    std::vector<Qt::Key> keys;
    const char* current;
  } cases[] = {
      {"Right stands on the menu button, then Mark Present, then the next card", {Qt::Key_Right, Qt::Key_Right}, "Ali"},
      {"past the last button", {Qt::Key_Right}, "Bilal"},
      {"Left from a card goes back to the card before", {Qt::Key_Left}, "Ali"},
      {"Down moves a row", {Qt::Key_Down}, "Farah"},
      {"Up moves back", {Qt::Key_Up}, "Ali"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const Qt::Key key : c.keys) QTest::keyClick(view, key);
    EXPECT_EQ(current(), QString::fromLatin1(c.current));
  }
  QTest::keyClick(view, Qt::Key_Return);
  EXPECT_EQ(opened, QStringList{"Ali"}) << "Enter opens the employee's attendance";
  QTest::keyClick(view, Qt::Key_Right);
  QTest::keyClick(view, Qt::Key_Right);
  saveScreenshot(world.window, QStringLiteral("staff"), QStringLiteral("employees_keys_on_mark_present_1280x720"));
  QTest::keyClick(view, Qt::Key_Space);
  ASSERT_TRUE(QTest::qWaitFor([&] { return PageWorld::badge(world.row(QStringLiteral("Ali"))) == "Marked"; }, 5000));
  world.waitIdle();
  world.click(QStringLiteral("Bilal"), EmployeeActions::kOpen);
  EXPECT_EQ(opened, QStringList({"Ali", "Bilal"})) << "a click on the card's body opens it";
  world.click(QStringLiteral("Danish"), EmployeeActions::kMarkPresent);
  ASSERT_TRUE(QTest::qWaitFor([&] { return PageWorld::badge(world.row(QStringLiteral("Danish"))) == "Marked"; }, 5000));
}

TEST(EmployeePage, Screenshots) {
  EmployeePageWorld world;
  world.startOwner();
  const Employee ali = world.hire(QStringLiteral("Ali Khan"), QStringLiteral("0300 1234567"), 25000);
  world.hire(QStringLiteral("Bilal Ahmed"), std::nullopt, 18000.5);
  world.hire(QStringLiteral("Noor Fatima Siddiqui of the Faisalabad Road Warehouse"), QStringLiteral("0321 7654321"),
             32000);
  runTask(world.state().attendanceOperations.markAttendanceToday(ali.employeeId));
  world.open();
  for (const QSize size : {QSize(1280, 720), QSize(800, 600), QSize(420, 800)}) {
    world.window.resize(size);
    QTest::qWait(20);
    EXPECT_FALSE(saveScreenshot(world.window, QStringLiteral("staff"),
                                QStringLiteral("employees_%1x%2").arg(size.width()).arg(size.height()))
                     .isNull());
  }
  world.page->titleBar()->searchField()->setText(QStringLiteral("zzz"));
  saveScreenshot(world.window, QStringLiteral("staff"), QStringLiteral("employees_no_results_420x800"));
  world.page->titleBar()->searchField()->clear();
  world.window.resize(800, 600);
  world.dialogs.answerNext([](QDialog& dialog) {
    QTest::qWait(20);
    EXPECT_FALSE(saveScreenshot(dialog, QStringLiteral("staff"), QStringLiteral("employee_dialog_edit")).isNull());
    dialog.reject();
  });
  world.click(QStringLiteral("Ali Khan"), EmployeeActions::kEdit);
  world.waitIdle();
}

}  // namespace
