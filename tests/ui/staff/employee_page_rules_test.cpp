// The employee list's and the employee dialog's decisions as tables.

#include "ui/staff/employee_page_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace EmployeePageRules;

// Runs the page's rules as plain function calls, with no widget or stored state behind them. Most
// tests walk a table of literal inputs and expected results, streaming the input into the failure
// message so that a broken row can be identified. The helper fixes the owner and a salary of 1000,
// leaving name and phone as the only things a test varies.
Employee employeeNamed(const char* name, std::optional<QString> phone = std::nullopt) {
  return Employee::create(QString::fromUtf8(name), QStringLiteral("owner-1"), phone, 1000);
}

TEST(EmployeePageRules, TheSearchIsALowerCasedSubstringOfNameOrPhoneWithItsBlanksKept) {
  const Employee alina = employeeNamed("Alina");
  const Employee khalid = employeeNamed("Khalid");
  const Employee noor = employeeNamed("Noor", QStringLiteral("0300-555"));
  const struct {
    const char* typed;
    bool alina, khalid, noor;
  } cases[] = {
      {"al", true, true, false},   // at the start and inside
      {"AL", true, true, false},
      {" al", false, false, false},  // a leading blank is part of the search
      {"555", false, false, true},
      {"0300-", false, false, true},
      {"", true, true, true},
  };
  // An employee matches when at least one key contains the query. QString::contains is
  // case-sensitive here, so "AL" finds "Khalid" only because the query was lower-cased first, and
  // "al" finds "Alina" only if the keys are too. The empty query is contained in any key.
  const auto matches = [](const Employee& employee, const QString& query) {
    for (const QString& key : searchKeysOf(employee))
      if (key.contains(query)) return true;
    return false;
  };
  for (const auto& c : cases) {
    const QString query = searchQuery(QString::fromLatin1(c.typed));
    EXPECT_EQ(matches(alina, query), c.alina) << c.typed;
    EXPECT_EQ(matches(khalid, query), c.khalid) << c.typed;
    EXPECT_EQ(matches(noor, query), c.noor) << c.typed;
  }
}

TEST(EmployeePageRules, TheCardShowsThePhoneOrNoPhoneAndAWholeSalary) {
  EXPECT_EQ(phoneLine(employeeNamed("Ali")), QStringLiteral("No phone"));
  // The optional holds a value here, though an empty one, so the "No phone" fallback must not
  // apply.
  EXPECT_EQ(phoneLine(employeeNamed("Ali", QString())), QString());  // an empty phone shows as it is
  EXPECT_EQ(phoneLine(employeeNamed("Ali", QStringLiteral("0300"))), QStringLiteral("0300"));
  // Halves round up: 12500.5 gives 12501, where rounding to even would give 12500.
  const struct {
    double salary;
    const char* shown;
  } cases[] = {{999.6, "Salary: 1000"}, {12500.5, "Salary: 12501"}, {12499.49, "Salary: 12499"}, {0, "Salary: 0"}};
  for (const auto& c : cases) EXPECT_EQ(salaryLine(c.salary), QString::fromLatin1(c.shown)) << c.salary;
  // Rounding -0.4 can yield negative zero, which must not appear as "-0".
  EXPECT_EQ(wholeNumber(-0.4), QStringLiteral("0"));
  EXPECT_EQ(wholeNumber(2.5), QStringLiteral("3"));
}

TEST(EmployeePageRules, TheSalaryFieldKeepsItsLeadingAmount) {
  // Reading stops at the first character that cannot continue an amount, so "1,500" keeps 1, not
  // 1500. Extra decimals are cut, not rounded: 12.345 keeps 12.34.
  const struct {
    const char* typed;
    const char* kept;
  } cases[] = {
      {"12.345", "12.34"}, {"1,500", "1"},   {"1500", "1500"}, {"12.3.4", "12.3"},
      {"abc", ""},         {".5", ".5"},     {"0.", "0."},     {"1 000", "1"},
  };
  for (const auto& c : cases) EXPECT_EQ(salaryInput(QString::fromLatin1(c.typed)), QString::fromLatin1(c.kept)) << c.typed;
  // A whole salary starts with one decimal.
  EXPECT_EQ(salaryStartText(15000), QStringLiteral("15000.0"));
  EXPECT_EQ(salaryStartText(12500.5), QStringLiteral("12500.5"));
}

TEST(EmployeePageRules, ASaveNeedsANameAndASalaryAboveZero) {
  const struct {
    const char* name;
    const char* phone;
    const char* salary;
    bool accepted;
    // Compared only for accepted rows; the zeros in refused rows are filler.
    double salaryTaken;
  } cases[] = {
      {"   ", "", "5000", false, 0}, {"Ali", "", "0", false, 0},   {"Ali", "", "0.00", false, 0},
      {"Ali", "", ".", false, 0},    {"Ali", "", "", false, 0},    {"Ali", "", "0.5", true, 0.5},
      {" Ali ", "  ", "15000", true, 15000},
  };
  for (const auto& c : cases) {
    const std::optional<EmployeeEntry> entry =
        entryOf(QString::fromLatin1(c.name), QString::fromLatin1(c.phone), QString::fromLatin1(c.salary));
    ASSERT_EQ(entry.has_value(), c.accepted) << c.name << "/" << c.salary;
    // Past the assertion, a missing entry means the row expected a refusal.
    if (!entry) continue;
    EXPECT_EQ(entry->name, QStringLiteral("Ali"));
    EXPECT_FALSE(entry->phone.has_value()) << "a phone of blanks is no phone";
    EXPECT_EQ(entry->monthlySalary, c.salaryTaken);
  }
  // A phone with content is kept, trimmed of its outer blanks.
  EXPECT_EQ(entryOf(QStringLiteral("Ali"), QStringLiteral(" 0300 "), QStringLiteral("1"))->phone, QStringLiteral("0300"));
}

TEST(EmployeePageRules, TheDeleteQuestionDoesNotPromiseTheHistoryStays) {
  const QString question = deleteQuestion(QStringLiteral("Ali"));
  EXPECT_TRUE(question.startsWith(QStringLiteral("Are you sure you want to delete Ali?")));
  EXPECT_FALSE(question.contains(QStringLiteral("preserved")));
  EXPECT_TRUE(question.contains(QStringLiteral("attendance records and salary months will be deleted")));
}

}  // namespace
