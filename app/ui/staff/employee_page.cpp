/*
 * Fills a card list from snapshots of the active employees and turns presses on the cards into
 * guarded coroutines. rows gives the list model one snapshot with the functions that search and
 * draw it; act takes a card's action and either emits attendanceRequested or spawns an operation.
 * Edit, delete and mark pass through employeeToChange, run under runBusy and report in a snack
 * bar. The page can be destroyed while an operation waits, so the flows hold a QPointer to it and
 * test that before touching the page again.
 */
#include "ui/staff/employee_page.h"

#include "access/permission_keys.h"
#include "access/permission_service.h"
#include "async/spawn.h"
#include "domain/periods/filter_range.h"
#include "domain/staff/attendance_days.h"
#include "state/app_state.h"
#include "ui/kit/breakpoints.h"
#include "ui/kit/dialog_presenter.h"
#include "ui/kit/icons.h"
#include "ui/kit/page_title_bar.h"
#include "ui/kit/record_list_view.h"
#include "ui/kit/run_busy.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/kit/theme_colors.h"
#include "ui/staff/employee_dialog.h"
#include "ui/staff/employee_dialog_save.h"
#include "ui/staff/employee_figures.h"
#include "ui/staff/employee_page_rules.h"
#include "ui/staff/employee_texts.h"

#include <QHBoxLayout>
#include <algorithm>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>

namespace {

using PermissionKeys::kAttendanceMark;
using PermissionKeys::kEmployeesCreate;
using PermissionKeys::kEmployeesDelete;
using PermissionKeys::kEmployeesUpdate;

}  // namespace

// The refreshes come last because they need what is built before them: refreshFigures writes to
// figures_, and refreshControls, through layOutCards, sets the margins of figuresRow_.
EmployeePage::EmployeePage(Services services, QWidget* parent)
    : RecordListPage(
          services,
          {.title = EmployeeTexts::kTitle,
           .searchHint = EmployeeTexts::kSearchHint,
           .emptyTexts = {.noRecords = EmployeeTexts::kNoEmployeesYet + QLatin1Char('\n') + EmployeeTexts::kAddFirstEmployee,
                          .noMatch = EmployeeTexts::kNoResults + QLatin1Char('\n') + EmployeeTexts::kNoMatch},
           .listName = EmployeeTexts::kTitle,
           .addIcon = QStringLiteral("person_add"),
           .addLabel = EmployeeTexts::kAddEmployee,
           .addObjectName = QStringLiteral("addEmployeeButton"),
           .titleActions = {{.objectName = QStringLiteral("refreshButton"),
                             .icon = Icons::icon(QStringLiteral("sync"), QColor::fromRgb(theme_colors::kText), 22),
                             .tip = EmployeeTexts::kRefresh}}},
          parent),
      icons_(EmployeeCardIcons::make()) {
  setObjectName(QStringLiteral("employeePage"));
  // Every employee, attendance and salary write raises this one counter.
  model()->follow(s_.state.employeesVersion);
  figures_ = new EmployeeFigures(this);
  figuresRow_ = new QHBoxLayout;
  figuresRow_->addWidget(figures_);
  // Between the title bar and the list.
  column()->insertLayout(1, figuresRow_);

  connect(titleAction(QStringLiteral("refreshButton")), &QToolButton::clicked, this, &EmployeePage::reload);
  auto* refreshKey = new QShortcut(QKeySequence::Refresh, this);
  // The key works only while the focus is on this page or one of its children, so another widget
  // of the window can use the same key without the two becoming ambiguous.
  refreshKey->setContext(Qt::WidgetWithChildrenShortcut);
  connect(refreshKey, &QShortcut::activated, this, &EmployeePage::reload);
  // The model follows the counter for the list alone; the figures are no part of it and need a
  // listener of their own.
  s_.state.employeesVersion.addListener(this, [this] { refreshFigures(); });
  model()->refresh();
  refreshFigures();
  refreshControls();
}

void EmployeePage::reload() {
  model()->refresh();
  refreshFigures();
}

// The title, the card columns and the margins all depend on the width, so each resize works them
// out again.
void EmployeePage::resizeEvent(QResizeEvent* event) {
  Page::resizeEvent(event);
  refreshControls();
}

// The add button is hidden without the create permission but only greyed while an operation runs.
// addEmployee tests both again, so the button's state is not the only guard.
void EmployeePage::refreshControls() {
  titleBar()->setTitle(width() < PageTitleBar::kNarrowWidth ? EmployeeTexts::kNarrowTitle : EmployeeTexts::kTitle);
  layOutCards();
  addButton()->setVisible(s_.permissions.hasPermission(kEmployeesCreate));
  addButton()->setEnabled(!isBusy());
}

// The query is lower-cased because the keys from searchKeysOf are; a query with capitals left in
// it would match none of them.
void EmployeePage::search(const QString& text) { employeeList()->setQuery(EmployeePageRules::searchQuery(text)); }

void EmployeePage::layOutCards() {
  // The body is at most so wide and centred; the padding and spacing follow the window's width.
  const double window = contextWidth(this);
  // A window wider than the body leaves the rest as equal margins: at a width of 1800 the body is
  // 1600, and (1800 - 1600) / 2 adds 100 to the padding on each side. Up to 1600 the addition is
  // 0.
  const int body = std::min(width(), EmployeePageRules::kMostBodyWidth);
  const int padding = int(ResponsiveSpacing::getPagePadding(window)) + (width() - body) / 2;
  const int spacing = int(ResponsiveSpacing::getCardSpacing(window));
  // The columns follow the body, not the window, so they stop growing with it. The minimum height
  // takes in the gap to the next row: a spacing of 12 would make it 154 + 12 = 166.
  employeeList()->view()->setCardGrid({.columns = EmployeePageRules::cardColumns(body),
                              .padding = padding,
                              .spacing = spacing,
                              .minimumCardHeight = EmployeePageRules::kGridCardHeight + spacing});
  // The same side padding as the cards get, so the figures box stays in line with the list at
  // every width.
  figuresRow_->setContentsMargins(padding, 12, padding, 4);
}

// Both summaries come from the business state and not from the list's rows, so a search that hides
// cards leaves the figures as they are.
void EmployeePage::refreshFigures() {
  const TodayAttendanceSummary today = s_.state.attendanceOperations.getTodayAttendanceSummary();
  figures_->setFigures(today.totalEmployees, today.present,
                       s_.state.salaryMonthOperations.getCurrentMonthSalarySummary().totalPaid);
}

// The ids, the search keys and the cards are all addressed by row, so they must come from the same
// list in the same order. The rights and the busy flag are those of the moment of this call; a
// card drawn later still uses them until rows is asked again.
RecordListModel::Rows EmployeePage::rows() const {
  const EmployeeCardRights rights{.mayMark = s_.permissions.hasPermission(kAttendanceMark),
                                  .mayUpdate = s_.permissions.hasPermission(kEmployeesUpdate),
                                  .mayDelete = s_.permissions.hasPermission(kEmployeesDelete),
                                  .busy = isBusy()};
  // Shared by both functions below, which keeps the snapshot alive as long as either of them
  // exists, and const so that neither can shift the rows under the other.
  const auto employees = std::make_shared<const QList<Employee>>(s_.state.employeeOperations.getActiveEmployees());
  RecordListModel::Rows rows;
  rows.ids.reserve(employees->size());
  for (const Employee& employee : *employees) rows.ids.append(employee.employeeId);
  rows.searchKeys = [employees](int row) { return EmployeePageRules::searchKeysOf((*employees)[row]); };
  // The model keeps the card function, so it holds the page weakly; without the page a card
  // carries just its id.
  QPointer<const EmployeePage> self(this);
  // Attendance is read when a card is asked for, not for every employee up front. So the
  // employee's own data is as old as the snapshot, while the day counts and the mark are current.
  rows.card = [self, employees, rights](int row) {
    const Employee& employee = (*employees)[row];
    if (!self) return RecordCard{.id = employee.employeeId};
    const AttendanceOperations& attendance = self->s_.state.attendanceOperations;
    const AttendanceDayCounts month = attendance.getCurrentMonthAttendanceSummary(employee.employeeId);
    const QDate today = localDay(DateTime::now());
    const EmployeeCardDays days{.markedToday = attendance.isAttendanceMarkedToday(employee.employeeId),
                                .present = month.present,
                                .absent = month.absent,
                                .countedFrom = countingStart(employee, today.year(), today.month()),
                                .countedThrough = today};
    return EmployeeCards::cardOf(employee, days, rights, self->icons_);
  };
  return rows;
}

// Opening is handled at once and does nothing while the page is busy. The employee is read again
// by id, so a card whose employee is no longer found emits no signal. The other actions start
// coroutines that make their own checks, and an unknown action is ignored.
void EmployeePage::act(const QString& employeeId, const QString& action) {
  if (action == EmployeeActions::kOpen) {
    if (isBusy()) return;
    if (std::optional<Employee> employee = s_.state.employeeOperations.getEmployeeById(employeeId))
      emit attendanceRequested(*employee);
    return;
  }
  if (action == EmployeeActions::kMarkPresent) spawn(markPresent(employeeId));
  else if (action == EmployeeActions::kEdit) spawn(editEmployee(employeeId));
  else if (action == EmployeeActions::kDelete) spawn(deleteEmployee(employeeId));
}

QString EmployeePage::refusalMessage(const std::exception& error) {
  return EmployeeTexts::kErrorPrefix + refusalText(error, RefusalForm::full);
}

void EmployeePage::showRefusal(const QString& text) {
  s_.snackBars.showMessage(SnackBarMessage{.text = text, .background = QColor::fromRgb(theme_colors::kFailureFill)});
}

// Without green the message keeps the default background of SnackBarMessage; of the callers here
// only markFlow asks for green.
void EmployeePage::showDone(const QString& text, bool green) {
  SnackBarMessage message{.text = text};
  if (green) message.background = QColor::fromRgb(theme_colors::kSuccessFill);
  s_.snackBars.showMessage(message);
}

// The empty optional is what marks an addition all the way through: dialogFlow passes it on, and
// saveFromDialog then creates an employee instead of changing one.
Task<> EmployeePage::addEmployee() {
  if (isBusy() || !s_.permissions.hasPermission(kEmployeesCreate)) co_return;
  co_await runBusy(this, &s_.snackBars, dialogFlow(std::nullopt));
}

// The common gate of edit, delete and mark. Reading the employee by id makes the change start from
// the stored record and not from the list's snapshot. Callers take an empty result as a reason to
// stop without a message, whichever test failed.
std::optional<Employee> EmployeePage::employeeToChange(const QString& employeeId, const QString& permission) const {
  if (isBusy() || !s_.permissions.hasPermission(permission)) return std::nullopt;
  return s_.state.employeeOperations.getEmployeeById(employeeId);
}

// The id is taken by value because a coroutine keeps its own copy of such a parameter; a reference
// could dangle once the coroutine has been suspended.
Task<> EmployeePage::editEmployee(QString employeeId) {
  std::optional<Employee> employee = employeeToChange(employeeId, kEmployeesUpdate);
  if (!employee) co_return;
  co_await runBusy(this, &s_.snackBars, dialogFlow(std::move(employee)));
}

// Stays suspended for as long as the dialog is open, which keeps the page busy through every save
// attempt made from it.
Task<> EmployeePage::dialogFlow(std::optional<Employee> editing) {
  QPointer<EmployeePage> self(this);
  auto* dialog = new EmployeeDialog(editing, s_.snackBars, this);
  // Each request starts a save beside this waiting coroutine. It is spawned without runBusy, since
  // dialogFlow itself is already running under it. The lambda copies editing, so a second attempt
  // starts from the same employee as the first.
  connect(dialog, &EmployeeDialog::saveRequested, this,
          [this, dialog, editing] { spawn(saveFromDialog(dialog, editing)); });
  co_await s_.dialogs.show(dialog);
  // The dialog was created as the page's child, so once the page is gone its pointer can no longer
  // be relied on.
  if (!self) co_return;
  dialog->deleteLater();
}

// The entry is read once, before any waiting, so the message afterwards names what was sent even
// if the fields have changed since. A refused save comes back in the outcome and not as an
// exception, hence no try block here.
Task<> EmployeePage::saveFromDialog(EmployeeDialog* dialog, std::optional<Employee> editing) {
  QPointer<EmployeePage> self(this);
  const EmployeePageRules::EmployeeEntry entry = dialog->entry();
  AppState& state = s_.state;
  Task<> save = editing ? state.employeeOperations.updateEmployee(
                              editing->copyWith(entry.name, entry.phone, entry.monthlySalary))
                        : state.employeeOperations.addEmployee(Employee::create(
                              entry.name, state.scopeOwnerUid.value_or(QString()), entry.phone, entry.monthlySalary));
  const EmployeeDialogSave outcome = co_await saveThroughEmployeeDialog(dialog, std::move(save));
  // With the dialog or the page gone nothing is reported, though the save itself had already been
  // started.
  if (outcome.dialogGone || !self) co_return;
  if (outcome.refusal) showRefusal(*outcome.refusal);
  else showDone(editing ? EmployeePageRules::updatedMessage(entry.name) : EmployeePageRules::addedMessage(entry.name));
}

Task<> EmployeePage::deleteEmployee(QString employeeId) {
  std::optional<Employee> employee = employeeToChange(employeeId, kEmployeesDelete);
  if (!employee) co_return;
  co_await runBusy(this, &s_.snackBars, deleteFlow(std::move(*employee)));
}

// Owns its copy of the employee, so the name is still at hand for the closing message after the
// record has been deleted.
Task<> EmployeePage::deleteFlow(Employee employee) {
  QPointer<EmployeePage> self(this);
  DialogDescription question{.title = EmployeeTexts::kDeleteTitle,
                             .text = EmployeePageRules::deleteQuestion(employee.name),
                             .icon = DialogIcon::Warning,
                             .actions = {{EmployeeTexts::kCancel, false},
                                         {EmployeeTexts::kDelete, true, DialogActionRole::Destructive}}};
  const QVariant answer = co_await s_.dialogs.show(question);
  // Only the Delete action answers true. Cancel answers false, and an empty QVariant also converts
  // to false, so a missing answer deletes nothing.
  if (!self || !answer.toBool()) co_return;
  try {
    co_await s_.state.employeeOperations.deleteEmployee(employee.employeeId);
  } catch (const std::exception& error) {
    // A failure can arrive after the page has gone, so this path needs the same test as the
    // success below.
    if (self) showRefusal(refusalMessage(error));
    co_return;
  }
  if (self) showDone(EmployeePageRules::deletedMessage(employee.name));
}

Task<> EmployeePage::markPresent(QString employeeId) {
  std::optional<Employee> employee = employeeToChange(employeeId, kAttendanceMark);
  if (!employee) co_return;
  co_await runBusy(this, &s_.snackBars, markFlow(std::move(*employee)));
}

// Does not redraw the card itself: the write raises the employees counter, and the list and the
// figures answer to that.
Task<> EmployeePage::markFlow(Employee employee) {
  QPointer<EmployeePage> self(this);
  try {
    co_await s_.state.attendanceOperations.markAttendanceToday(employee.employeeId);
  } catch (const std::exception& error) {
    if (self) showRefusal(refusalMessage(error));
    co_return;
  }
  if (self) showDone(EmployeePageRules::markedPresentMessage(employee.name), true);
}
