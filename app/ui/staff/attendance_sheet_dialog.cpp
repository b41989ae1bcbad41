/*
 * Lays out the sheet for one day and remembers what was pressed on it. The constructor builds all
 * widgets at once, and whether a record was passed decides between the marking and the editing
 * form. A press on a status or on delete stores the choice in a member and then accepts the
 * dialog, so a caller reads the choice after an accepted result; a dismissed sheet leaves both
 * members at their initial values. The buttons follow the status list of AttendancePageRules, and
 * their object names carry the status values by which statusButton finds them.
 */
#include "ui/staff/attendance_sheet_dialog.h"

#include "ui/kit/button_roles.h"
#include "ui/kit/bar_roles.h"
#include "ui/kit/chip_roles.h"
#include "ui/kit/icons.h"
#include "ui/kit/keyboard_rules.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"
#include "ui/staff/attendance_page_rules.h"
#include "ui/staff/attendance_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLabel* sheetLabel(const QString& text, TextRole role, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  // Wrapping lets a long override reason grow downwards instead of widening the sheet.
  label->setWordWrap(true);
  setTextRole(label, role);
  return label;
}

}  // namespace

AttendanceSheetDialog::AttendanceSheetDialog(const QDate& day, const std::optional<AttendanceRecord>& record,
                                             bool requiresOverride, QWidget* parent)
    : QDialog(parent), isEdit_(record.has_value()) {
  namespace Rules = AttendancePageRules;
  setObjectName(isEdit_ ? QStringLiteral("editAttendanceSheet") : QStringLiteral("markAttendanceSheet"));
  const QString title = isEdit_ ? AttendanceTexts::kEditAttendance : AttendanceTexts::kMarkAttendance;
  setWindowTitle(title);
  setMinimumWidth(320);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 20, 24, 20);
  layout->setSpacing(10);

  auto* head = new QHBoxLayout;
  auto* headings = new QVBoxLayout;
  headings->setSpacing(4);
  headings->addWidget(
      sheetLabel(title, TextRole::strongTitle, this));
  headings->addWidget(
      sheetLabel(Rules::dayTitle(day), TextRole::bodyMuted, this));
  // isEdit_ mirrors record.has_value(), so testing it first keeps the optional from being
  // dereferenced when the day has no record.
  if (isEdit_ && record->overrideReason) {
    // An overridden day's reason is set apart in the inherited size.
    QLabel* reason = sheetLabel(AttendanceTexts::kOverriddenPrefix + *record->overrideReason, TextRole::warningRemark, this);
    headings->addWidget(reason);
  }
  head->addLayout(headings, 1);
  if (isEdit_) {
    // The button exists on the edit sheet alone; on the mark sheet delete_ stays null, and
    // deleteButton() returns that null.
    delete_ = new QToolButton(this);
    delete_->setObjectName(QStringLiteral("deleteAttendanceButton"));
    delete_->setIcon(Icons::icon(QStringLiteral("delete"), QColor::fromRgb(theme_colors::kRed700), 24));
    delete_->setIconSize(QSize(24, 24));
    delete_->setToolTip(AttendanceTexts::kDeleteTip);
    delete_->setAccessibleName(AttendanceTexts::kDeleteTip);
    setButtonRole(delete_, ButtonRole::panelIcon);
    head->addWidget(delete_, 0, Qt::AlignTop);
    connect(delete_, &QToolButton::clicked, this, [this] {
      // Set before accept(), because accepting finishes the dialog and its listeners may read the
      // flag right then.
      deleteChosen_ = true;
      accept();
    });
  }
  layout->addLayout(head);
  // requiresOverride affects the mark sheet alone; with a record the flag changes nothing here.
  if (!isEdit_ && requiresOverride) {
    auto* notice = new QLabel(ThemeStyle::glyphText(QStringLiteral("info"), theme_metrics::kTextBody,
                                                    theme_colors::kOnWarningContainer) +
                                  QStringLiteral("  ") + AttendanceTexts::kGraceNotice,
                              this);
    notice->setObjectName(QStringLiteral("graceNotice"));
    // The label's text starts with the icon glyph; the accessible name holds the bare sentence,
    // and shownTexts prefers it.
    notice->setAccessibleName(AttendanceTexts::kGraceNotice);
    notice->setWordWrap(true);
    setChipRole(notice, ChipRole::pendingNotice);
    layout->addWidget(notice);
  }
  auto* rule = new QFrame(this);
  rule->setFrameShape(QFrame::HLine);
  setBarRole(rule, BarRole::divider);
  layout->addWidget(rule);
  if (isEdit_) {
    layout->addWidget(sheetLabel(AttendanceTexts::kCurrentPrefix + Rules::statusLabel(record->status),
                                 TextRole::bodyEmphasis, this));
    layout->addWidget(sheetLabel(AttendanceTexts::kChangeTo, TextRole::bodyMuted, this));
  }
  for (const Rules::StatusLook& look : Rules::statuses()) {
    auto* button = new QPushButton(Icons::icon(look.icon, QColor::fromRgb(look.colour), 22), look.label, this);
    button->setObjectName(QStringLiteral("status_") + look.value);
    // Push buttons in a QDialog are auto-default, so Enter could press one as the dialog's
    // default; that is turned off and pressOnEnter is applied to the button instead.
    button->setAutoDefault(false);
    button->setIconSize(QSize(22, 22));
    setButtonRole(button, look.button);
    pressOnEnter(button);
    layout->addWidget(button);
    statusButtons_.append(button);
    // The lambda keeps its own copy of the value and so does not depend on the loop's reference.
    const QString value = look.value;
    connect(button, &QPushButton::clicked, this, [this, value] { choose(value); });
  }
  // first() needs a non-empty list, so statuses() must supply at least one entry.
  setStartingFocus(this, statusButtons_.first());
}

void AttendanceSheetDialog::choose(const QString& status) {
  chosen_ = status;
  accept();
}

// Matches the object name set in the constructor, "status_" plus the value, and returns null for a
// value that has no button.
QPushButton* AttendanceSheetDialog::statusButton(const QString& status) const {
  for (QPushButton* button : statusButtons_)
    if (button->objectName() == QStringLiteral("status_") + status) return button;
  return nullptr;
}

QStringList AttendanceSheetDialog::shownTexts() const {
  QStringList texts;
  // findChildren goes through the labels in the order they were created, so the constructor must
  // keep creating them from top to bottom for this list to read that way.
  for (const QLabel* label : findChildren<QLabel*>()) {
    if (label->isHidden()) continue;
    texts << (label->accessibleName().isEmpty() ? label->text() : label->accessibleName());
  }
  return texts;
}
