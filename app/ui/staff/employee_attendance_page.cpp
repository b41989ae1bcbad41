/*
 * Shows one employee's attendance and salary for a chosen month and starts the actions on them.
 * The constructor builds both panes, connects the signals and runs the first refresh. After that,
 * store changes, permission changes, month steps and the refresh key all lead to refresh(), which
 * reads the stored data again and hands it to the header, salary card, counts, calendar and past
 * months list. shownMonth_ selects the month and shownSheet_ holds the salary sheet on display.
 * User actions run as coroutines started with spawn, and the page's busy state feeds into the past
 * months' cards.
 */
#include "ui/staff/employee_attendance_page.h"

#include "access/permission_keys.h"
#include "access/permission_service.h"
#include "async/spawn.h"
#include "ui/kit/button_roles.h"
#include "ui/kit/dialog_presenter.h"
#include "domain/periods/filter_range.h"
#include "state/app_state.h"
#include "ui/kit/breakpoints.h"
#include "ui/kit/busy_overlay.h"
#include "ui/kit/icons.h"
#include "ui/kit/page_title_bar.h"
#include "ui/kit/record_filter_proxy.h"
#include "ui/kit/record_list_panel.h"
#include "ui/kit/record_list_view.h"
#include "ui/kit/run_busy.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/kit/surface_roles.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/staff/attendance_calendar.h"
#include "ui/staff/attendance_page_rules.h"
#include "ui/staff/attendance_stat_items.h"
#include "ui/staff/attendance_texts.h"
#include "ui/staff/calendar_legend.h"
#include "ui/staff/employee_profile_header.h"
#include "ui/staff/month_picker_dialog.h"
#include "ui/staff/salary_summary_card.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QShortcut>
#include <QToolButton>

namespace {

using PermissionKeys::kAttendanceMark;
using PermissionKeys::kEmployeesUpdate;
using PermissionKeys::kSalaryProcess;

// The left pane's width beside the calendar on a desktop-wide window.
constexpr int kLeftPaneWidth = 400;
// The calendar grows with its pane up to this width, so its cells stay a sensible size.
constexpr int kCalendarMaxWidth = 640;
// Caps the scrolled content on very wide windows, so the two panes are not pulled far apart.
constexpr int kContentMaxWidth = 1600;

// Reads the clock at each call, so a page left open past midnight takes up the new day at its next
// refresh.
QDate todayOnClock() { return localDay(DateTime::now()); }

QLabel* sectionTitle(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  setTextRole(label, TextRole::totalLine);
  return label;
}

// The arrow has no caption, so the tip also serves as its accessible name.
QToolButton* monthArrow(const QString& objectName, const QString& icon, const QString& tip, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(objectName);
  button->setIcon(Icons::icon(icon, QColor::fromRgb(theme_colors::kText), 28));
  button->setIconSize(QSize(28, 28));
  button->setToolTip(tip);
  button->setAccessibleName(tip);
  setButtonRole(button, ButtonRole::panelIcon);
  return button;
}

}  // namespace

// The id is kept apart from the employee copy, because refresh() replaces the copy with the stored
// record found by that id. shownMonth_ starts as today's date: any day stands for its month, as
// refresh() takes just the year and month from it.
EmployeeAttendancePage::EmployeeAttendancePage(Services services, const Employee& employee, QWidget* parent)
    : Page(parent),
      s_(services),
      employeeId_(employee.employeeId),
      employee_(employee),
      shownMonth_(todayOnClock()),
      icons_(SalaryMonthCardIcons::make()) {
  setObjectName(QStringLiteral("employeeAttendancePage"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  titleBar_ = new PageTitleBar(employee.name, {.back = true}, this);
  const QColor iconColour = QColor::fromRgb(theme_colors::kText);
  pick_ = titleBar_->addAction(QStringLiteral("monthPickerButton"),
                               Icons::icon(QStringLiteral("calendar_today"), iconColour, 22), AttendanceTexts::kSelectMonth);
  edit_ = titleBar_->addAction(QStringLiteral("editEmployeeButton"), Icons::icon(QStringLiteral("edit"), iconColour, 22),
                               AttendanceTexts::kEditEmployee);
  closeMonth_ = titleBar_->addAction(QStringLiteral("closeMonthButton"),
                                     Icons::icon(QStringLiteral("receipt"), iconColour, 22), AttendanceTexts::kCloseMonth);
  layout->addWidget(titleBar_);

  scroll_ = new QScrollArea(this);
  // The content follows the width of the viewport instead of keeping its own size, so the panes
  // can reflow when the window changes.
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  auto* content = new QWidget(scroll_);
  content->setObjectName(QStringLiteral("attendanceContent"));
  setSurfaceRole(content, SurfaceRole::page);
  content->setMaximumWidth(kContentMaxWidth);
  columns_ = new QBoxLayout(QBoxLayout::TopToBottom, content);
  columns_->setSpacing(24);
  // The two builders set calendar_, salaryCard_, pastMonths_ and the other members that the
  // connections below and the first refresh() use, so they have to run before them.
  columns_->addWidget(buildProfilePane(content));
  columns_->addWidget(buildCalendarPane(content), 1);
  scroll_->setWidget(content);
  layout->addWidget(scroll_, 1);
  new BusyOverlay(this);

  connect(titleBar_, &PageTitleBar::backClicked, this, &EmployeeAttendancePage::closeRequested);
  // A slot cannot wait for a coroutine, so the handlers hand the task to spawn and return to the
  // event loop.
  connect(pick_, &QToolButton::clicked, this, [this] { spawn(showMonthPicker()); });
  connect(edit_, &QToolButton::clicked, this, [this] { spawn(editEmployee()); });
  connect(closeMonth_, &QToolButton::clicked, this, [this] { spawn(closeSalaryMonth()); });
  connect(calendar_, &AttendanceCalendar::dayTapped, this, [this](const QDate& day) { spawn(onDateTapped(day)); });
  connect(salaryCard_, &SalarySummaryCard::paySalaryRequested, this, [this] { spawn(paySalary()); });
  connect(salaryCard_, &SalarySummaryCard::payRemainingRequested, this, [this] { spawn(payRemaining()); });
  connect(salaryCard_, &SalarySummaryCard::reversePaymentRequested, this, [this] { spawn(reversePayment()); });
  connect(pastMonths_->view(), &RecordListView::actionTriggered, this, &EmployeeAttendancePage::actOnPastMonth);
  auto* refreshKey = new QShortcut(QKeySequence::Refresh, this);
  // The key works while the focus is on the page or inside it, so it does not compete with the
  // same key elsewhere in the window.
  refreshKey->setContext(Qt::WidgetWithChildrenShortcut);
  connect(refreshKey, &QShortcut::activated, this, &EmployeeAttendancePage::reload);
  // Every employee, attendance and salary write raises this one counter.
  s_.state.employeesVersion.addListener(this, [this] { refresh(); });
  // Permissions decide which buttons show and whether days take taps, so a change to them needs
  // the same full refresh as a change to the data.
  s_.permissions.stateChanges().addListener(this, [this] { refresh(); });
  // The cards of the past months are built with the busy state of that moment, so they have to be
  // built again when it changes.
  connect(this, &Page::busyChanged, this, [this] { pastModel_->refresh(); });
  // Fills the widgets before the first arrangement; both calls need the panes and the scroll area
  // to exist.
  refresh();
  refreshLayout();
  // Focus given to the page goes on to the calendar, so the keyboard starts there.
  setFocusProxy(calendar_);
}

QWidget* EmployeeAttendancePage::buildProfilePane(QWidget* content) {
  // left_ must be set before buildMonthNavigation(), which uses it as the parent of its bar.
  left_ = new QWidget(content);
  auto* leftLayout = new QVBoxLayout(left_);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->setSpacing(12);
  header_ = new EmployeeProfileHeader(left_);
  leftLayout->addWidget(header_);
  leftLayout->addWidget(buildMonthNavigation());
  salaryCard_ = new SalarySummaryCard(left_);
  leftLayout->addWidget(salaryCard_);
  QLabel* summaryTitle = sectionTitle(AttendanceTexts::kSummaryTitle, left_);
  summaryTitle->setObjectName(QStringLiteral("summaryTitle"));
  leftLayout->addWidget(summaryTitle);
  stats_ = new AttendanceStatItems(left_);
  leftLayout->addWidget(stats_);
  // Takes up spare height at the bottom, so the pane's parts stay together at the top.
  leftLayout->addStretch();
  return left_;
}

QWidget* EmployeeAttendancePage::buildCalendarPane(QWidget* content) {
  right_ = new QWidget(content);
  auto* rightLayout = new QVBoxLayout(right_);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  rightLayout->setSpacing(12);
  calendar_ = new AttendanceCalendar(right_);
  calendar_->setAccessibleName(AttendanceTexts::kCalendarName);
  calendar_->setMaximumWidth(kCalendarMaxWidth);
  // Centred in its pane, growing up to its widest.
  auto* calendarRow = new QHBoxLayout;
  // The stretches share the width 1 to 100 to 1: a pane 408 wide gives the calendar about 400.
  // Once it has reached its maximum of 640, the sides take the rest, about 80 each in a pane 800
  // wide.
  calendarRow->addStretch(1);
  calendarRow->addWidget(calendar_, 100);
  calendarRow->addStretch(1);
  rightLayout->addLayout(calendarRow);
  legend_ = new CalendarLegend(right_);
  rightLayout->addWidget(legend_);
  rightLayout->addWidget(sectionTitle(AttendanceTexts::kPastMonthsTitle, right_));
  // The model asks the page for its rows through this callback, so pastModel_->refresh() is what
  // brings new data or a new busy state into the list. It is created before the panel, which takes
  // it by reference.
  pastModel_ = new RecordListModel(RecordListModel::RowsBuilder([this] { return pastMonthRows(); }), this);
  pastMonths_ = new RecordListPanel(*pastModel_, {.noRecords = AttendanceTexts::kNoPastMonths, .noMatch = AttendanceTexts::kNoPastMonths}, right_);
  pastMonths_->view()->setAccessibleName(AttendanceTexts::kPastMonthsTitle);
  // Matches refreshPastMonthsHeight(), which measures the first row and multiplies; cards of
  // differing heights would break that sum.
  pastMonths_->view()->setUniformItemSizes(true);
  // The list is made as tall as its rows, so scrolling is left to the page around it.
  pastMonths_->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  rightLayout->addWidget(pastMonths_);
  rightLayout->addStretch();
  return right_;
}

QWidget* EmployeeAttendancePage::buildMonthNavigation() {
  auto* bar = new QFrame(left_);
  bar->setObjectName(QStringLiteral("monthNavigation"));
  setSurfaceRole(bar, SurfaceRole::card);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(8, 4, 8, 4);
  previous_ = monthArrow(QStringLiteral("previousMonthButton"), QStringLiteral("chevron_left"),
                         AttendanceTexts::kPreviousMonth, bar);
  next_ = monthArrow(QStringLiteral("nextMonthButton"), QStringLiteral("chevron_right"), AttendanceTexts::kNextMonth,
                     bar);
  monthLabel_ = new QLabel(bar);
  monthLabel_->setObjectName(QStringLiteral("shownMonth"));
  monthLabel_->setAlignment(Qt::AlignCenter);
  setTextRole(monthLabel_, TextRole::periodTitle);
  row->addWidget(previous_);
  row->addWidget(monthLabel_, 1);
  row->addWidget(next_);
  connect(previous_, &QToolButton::clicked, this, &EmployeeAttendancePage::showPreviousMonth);
  connect(next_, &QToolButton::clicked, this, &EmployeeAttendancePage::showNextMonth);
  // The month shortcuts belong to the page and not to the bar, so Ctrl+PageUp and Ctrl+PageDown
  // also work with the focus in the calendar or the list.
  auto* previousKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp), this);
  previousKey->setContext(Qt::WidgetWithChildrenShortcut);
  connect(previousKey, &QShortcut::activated, this, &EmployeeAttendancePage::showPreviousMonth);
  auto* nextKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown), this);
  nextKey->setContext(Qt::WidgetWithChildrenShortcut);
  connect(nextKey, &QShortcut::activated, this, &EmployeeAttendancePage::showNextMonth);
  return bar;
}

// At the current month nextMonth() returns the shown date itself, so a further step forward stays
// there and amounts to a refresh.
void EmployeeAttendancePage::showNextMonth() { showMonth(AttendancePageRules::nextMonth(shownMonth_, todayOnClock())); }

void EmployeeAttendancePage::showPreviousMonth() { showMonth(AttendancePageRules::previousMonth(shownMonth_)); }

// The arrows, the shortcuts and the month picker all change the month through here. An invalid
// date is ignored, since its year and month would be useless for the lookups in refresh().
void EmployeeAttendancePage::showMonth(const QDate& day) {
  if (!day.isValid()) return;
  shownMonth_ = day;
  refresh();
}

void EmployeeAttendancePage::reload() { refresh(); }

Task<> EmployeeAttendancePage::showMonthPicker() {
  // A request made while another task keeps the page busy is dropped, not queued.
  if (isBusy()) co_return;
  co_await runBusy(this, &s_.snackBars, pickerFlow());
}

Task<> EmployeeAttendancePage::pickerFlow() {
  // The page may be destroyed while the dialog is open, and the coroutine would then resume with a
  // dangling this. The QPointer turns null in that case.
  QPointer<EmployeeAttendancePage> self(this);
  // Taken once, so that both ends of the picker's range come from the same day.
  const QDate today = todayOnClock();
  auto* picker =
      new MonthPickerDialog(shownMonth_, AttendancePageRules::earliestPickableMonth(today), today, this);
  const int answer = co_await s_.dialogs.show(picker);
  // This check must come before any use of a member or of picker: the dialog is a child of the
  // page and is destroyed together with it.
  if (!self) co_return;
  // Read before the dialog is handed over for deletion; the date is used below only if the picker
  // was accepted.
  const QDate chosen = picker->chosen();
  picker->deleteLater();
  if (answer == QDialog::Accepted) showMonth(chosen);
}

void EmployeeAttendancePage::resizeEvent(QResizeEvent* event) {
  Page::resizeEvent(event);
  refreshLayout();
}

// Puts the panes side by side on a desktop-wide page and stacks them otherwise. It runs at the end
// of construction and on each resize, and repeating it with the same width gives the same
// arrangement.
void EmployeeAttendancePage::refreshLayout() {
  const double width = contextWidth(this);
  const bool desktop = Breakpoints::isDesktop(width);
  columns_->setDirection(desktop ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  if (desktop) left_->setFixedWidth(kLeftPaneWidth);
  else {
    // setFixedWidth sets both the minimum and the maximum, so both have to be released here;
    // otherwise the stacked pane would stay 400 wide after the window had once been wide.
    left_->setMinimumWidth(0);
    left_->setMaximumWidth(QWIDGETSIZE_MAX);
  }
  const int margin = Breakpoints::isTablet(width) ? 32 : 16;
  columns_->setContentsMargins(margin, 16, margin, 16);
  fitScrolledContent();
}

// The posted event is handled once control returns to the event loop, so the changes made by the
// caller are complete by then. Qt takes ownership of the event.
void EmployeeAttendancePage::fitScrolledContent() {
  // The scroll area sizes its content on its own resizes only; a content that changed its shape
  // (the panes stacked or side by side, the salary panel shown or hidden) asks it again.
  QCoreApplication::postEvent(scroll_, new QEvent(QEvent::LayoutRequest));
}

// Brings the whole page in line with the store, the permissions and the clock. It keeps no record
// of what changed, so it can be called at any time after construction. If the employee is no
// longer found, the page goes on with the last copy it had.
void EmployeeAttendancePage::refresh() {
  namespace Rules = AttendancePageRules;
  // Read once, so the salary sheet, the payment lock, the absence note and the calendar agree even
  // if midnight passes during the refresh.
  const QDate today = todayOnClock();
  // The employee as stored now: an edit made here or elsewhere shows at once.
  if (std::optional<Employee> stored = s_.state.employeeOperations.getEmployeeById(employeeId_))
    employee_ = std::move(*stored);
  const int year = shownMonth_.year();
  const int month = shownMonth_.month();
  // The same list feeds the salary sheet, the counts and the calendar, so their figures describe
  // the same records.
  const QList<AttendanceRecord> records = s_.state.attendanceOperations.getAttendanceForMonth(employeeId_, year, month);
  const std::optional<EmployeeSalaryMonth> stored =
      s_.state.salaryMonthOperations.getSalaryMonth(employeeId_, year, month);
  // Worked out before the widgets are touched, because the close button and the salary card both
  // depend on whether there is a sheet.
  shownSheet_ = Rules::shownSalaryMonth(employee_, year, month, records, stored, today);

  const bool mayMark = s_.permissions.hasPermission(kAttendanceMark);
  const bool mayPay = s_.permissions.hasPermission(kSalaryProcess);
  titleBar_->setTitle(employee_.name);
  edit_->setVisible(s_.permissions.hasPermission(kEmployeesUpdate));
  // The current month has its live sheet and so does not offer closing; the button appears for
  // another month without a stored sheet, if the user may process salaries.
  closeMonth_->setVisible(mayPay && !shownSheet_);
  header_->setEmployee(employee_);
  const QString title = Rules::monthTitle(year, month);
  if (monthLabel_->text() != title) monthLabel_->setText(title);
  // Without a sheet the card is just hidden and setSheet is skipped, so it still holds the values
  // of the sheet shown before.
  salaryCard_->setVisible(shownSheet_.has_value());
  if (shownSheet_)
    salaryCard_->setSheet(*shownSheet_, Rules::isMonthEnded(year, month, today), mayPay,
                          Rules::absenceNote(employee_, *shownSheet_, stored, today));
  stats_->setCounts(Rules::statusCounts(records));
  // Without the marking permission the calendar still shows the statuses but is told to take no
  // taps.
  calendar_->setTapsEnabled(mayMark);
  // The join date is reduced to a local calendar day, because the grid compares whole days; true
  // switches on the rules for future days, days before joining and overrides.
  calendar_->setGrid(Rules::monthGrid(year, month, records, localDay(employee_.joinDate), true, today));
  // The order counts from here: the height is computed from the refreshed rows, and the scroll
  // area is asked to lay out its content after that height and the card's visibility have changed.
  pastModel_->refresh();
  refreshPastMonthsHeight();
  fitScrolledContent();
}

void EmployeeAttendancePage::refreshPastMonthsHeight() {
  // The list shows every past month inside the page's own scrolling.
  const int rows = pastMonths_->proxy()->rowCount();
  // sizeHintForRow gives -1 when it has no row to measure, so the lower bound of 1 keeps the
  // height from going negative.
  const int rowHeight = rows > 0 ? std::max(pastMonths_->view()->sizeHintForRow(0), 1) : 0;
  // Three rows of 70 with a frame 1 wide give 3 * 70 + 2 + 4 = 216. An empty list keeps a height
  // of 64 instead of collapsing.
  pastMonths_->setFixedHeight(rows > 0 ? rows * rowHeight + 2 * pastMonths_->view()->frameWidth() + 4 : 64);
}

RecordListModel::Rows EmployeeAttendancePage::pastMonthRows() const {
  // Held by a shared pointer because the card function below outlives this call; the copies of
  // that function then share one list instead of copying the sheets.
  const auto sheets = std::make_shared<const QList<EmployeeSalaryMonth>>(AttendancePageRules::pastSalaryMonths(
      s_.state.salaryMonthOperations.getSalaryMonthsForEmployee(employeeId_), todayOnClock()));
  RecordListModel::Rows rows;
  // The ids are taken from the same list in the same order as the cards, so row n's id and row n's
  // card belong to the same sheet.
  for (const EmployeeSalaryMonth& sheet : *sheets) rows.ids.append(sheet.salaryMonthId);
  const bool mayPay = s_.permissions.hasPermission(kSalaryProcess);
  // The permission and the busy state are captured as they are now, and the cards do not follow
  // later changes until the model is refreshed.
  const bool busy = isBusy();
  const SalaryMonthCardIcons icons = icons_;
  rows.card = [sheets, mayPay, busy, icons](int row) {
    return SalaryMonthCards::cardOf((*sheets)[row], mayPay, busy, icons);
  };
  return rows;
}

// The view reports the row's id and the name of the action; a name that matches neither case does
// nothing.
void EmployeeAttendancePage::actOnPastMonth(const QString& salaryMonthId, const QString& action) {
  if (action == SalaryMonthActions::kPayPending) spawn(payPastMonth(salaryMonthId));
  else if (action == SalaryMonthActions::kDetails) spawn(showSalaryMonthDetails(salaryMonthId));
}

QString EmployeeAttendancePage::summaryText() const { return stats_->countsText(); }

// Turns a failed operation's exception into the line shown to the user, with the common error
// prefix in front of the full form of the refusal text.
QString EmployeeAttendancePage::refusalMessage(const std::exception& error) {
  return AttendanceTexts::kErrorPrefix + refusalText(error, RefusalForm::full);
}

void EmployeeAttendancePage::showRefusal(const QString& text) { showMessage(text, theme_colors::kFailureFill); }

void EmployeeAttendancePage::showMessage(const QString& text, std::optional<QRgb> colour) {
  SnackBarMessage message{.text = text};
  // Without a colour the message keeps the default background of SnackBarMessage; showRefusal
  // passes the failure colour.
  if (colour) message.background = QColor::fromRgb(*colour);
  s_.snackBars.showMessage(message);
}
