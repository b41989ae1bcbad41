/*
 * Turns employee data and typed text into the strings, numbers and entries that the widgets use,
 * keeping no state between calls. Typed salaries take two steps: salaryInput trims the text to
 * what a salary may look like, and entryOf later decides whether the whole form can be saved.
 * wholeNumber is the one place where displayed salaries are rounded.
 */
#include "ui/staff/employee_page_rules.h"

#include "base/number_text.h"
#include "ui/kit/breakpoints.h"
#include "ui/staff/employee_texts.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace EmployeePageRules {

QString searchQuery(const QString& typed) { return typed.toLower(); }

// An employee without a phone gets a single key, so only the name can match.
QStringList searchKeysOf(const Employee& employee) {
  QStringList keys{employee.name.toLower()};
  if (employee.phone) keys << employee.phone->toLower();
  return keys;
}

QString phoneLine(const Employee& employee) { return employee.phone.value_or(EmployeeTexts::kNoPhone); }

// The fixed format keeps large sums readable: 1500000 stays "1500000" where the default format
// would give "1.5e+06".
QString wholeNumber(double value) {
  // std::round takes halves away from zero; adding 0.0 turns a rounded -0 into 0.
  return QString::number(std::round(value) + 0.0, 'f', 0);
}

int cardColumns(double bodyWidth) {
  return bodyWidth >= Breakpoints::kLargeTablet ? 3 : bodyWidth >= Breakpoints::kWideTablet ? 2 : 1;
}

// The month is repeated only when the run crosses into another one: March 28 to April 2 gives "Mar
// 28–Apr 2". The locale is fixed so the names do not follow the system's language.
QString dayRunLabel(const QDate& first, const QDate& last) {
  if (!first.isValid() || !last.isValid() || first > last) return QString();
  static const QLocale english(QLocale::English);
  const QString start = english.toString(first, QStringLiteral("MMM d"));
  if (first == last) return start;
  if (first.year() == last.year() && first.month() == last.month())
    return start + QChar(0x2013) + QString::number(last.day());
  return start + QChar(0x2013) + english.toString(last, QStringLiteral("MMM d"));
}

QString salaryLine(double monthlySalary) { return EmployeeTexts::kSalaryPrefix + wholeNumber(monthlySalary); }

// Every part of the pattern is optional, so it always matches, if only with nothing: "12a5" gives
// "12" and "abc" an empty text.
QString salaryInput(const QString& typed) {
  static const QRegularExpression leading(QStringLiteral("^\\d*\\.?\\d{0,2}"));
  return leading.match(typed).captured(0);
}

// U+2212 is the typographic minus sign, which pasted text may hold instead of the hyphen.
bool typedMinus(const QString& typed) {
  return typed.contains(QLatin1Char('-')) || typed.contains(QChar(0x2212));
}

QString salaryStartText(double monthlySalary) { return numberText(monthlySalary); }

std::optional<EmployeeEntry> entryOf(const QString& name, const QString& phone, const QString& salary) {
  const QString trimmedName = name.trimmed();
  const QString trimmedPhone = phone.trimmed();
  bool isNumber = false;
  double amount = salary.trimmed().toDouble(&isNumber);
  if (!isNumber || !std::isfinite(amount)) amount = 0;
  if (trimmedName.isEmpty() || !(amount > 0)) return std::nullopt;
  return EmployeeEntry{.name = trimmedName,
                       .phone = trimmedPhone.isEmpty() ? std::nullopt : std::optional<QString>(trimmedPhone),
                       .monthlySalary = amount};
}

QString deleteQuestion(const QString& name) {
  return QStringLiteral("Are you sure you want to delete ") + name +
         QStringLiteral("? Their attendance records and salary months will be deleted with them.");
}

QString addedMessage(const QString& name) { return name + QStringLiteral(" added successfully"); }
QString updatedMessage(const QString& name) { return name + QStringLiteral(" updated successfully"); }
QString deletedMessage(const QString& name) { return name + QStringLiteral(" deleted"); }
QString markedPresentMessage(const QString& name) { return name + QStringLiteral(" marked present for today"); }

}  // namespace EmployeePageRules
