/*
 * Checks small helpers that do not depend on each other: ids, startup environment, tax arithmetic,
 * input validation, formatting, layout widths, fonts and review stamps. Each test calls the
 * helpers directly and compares results with literal values, often from a table of inputs and
 * expected outputs, and no state passes from one test to the next. Amounts are compared with exact
 * equality, so a change in the order of floating-point steps can fail a test even when the printed
 * amount stays the same. The line builder and the Reviewable record supply just the fields that
 * the tax and review helpers are given here.
 */
#include "ui/kit/breakpoints.h"
#include "ui/kit/font_settings.h"
#include "base/formatting.h"
#include "base/ids.h"
#include "records/review_status.h"
#include "records/sale_line.h"
#include "base/env_service.h"
#include "domain/tax_utils.h"
#include "domain/validators.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace {

TEST(IdsTest, RandomVersion4Texts) {
  // The fixed 4 is the version digit and [89ab] the variant digit of a random UUID. The anchors
  // and lowercase classes also rule out braces and capitals.
  static const QRegularExpression pattern(
      QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
  QSet<QString> seen;
  for (int i = 0; i < 2000; ++i) {
    const QString id = newId();
    ASSERT_TRUE(pattern.match(id).hasMatch()) << id.toStdString();
    seen.insert(id);
  }
  // The set drops duplicates, so its size reaches 2000 only if no id came up twice.
  EXPECT_EQ(seen.size(), 2000);
}

TEST(EnvServiceTest, StartupSetsApp) {
  EnvService service;
  // Starts from a value other than the expected one, so the checks below show that loadForStartup
  // both returns app and writes it to env.
  service.env.setValue(AppEnv::test);
  EXPECT_EQ(service.loadForStartup(), AppEnv::app);
  EXPECT_EQ(service.env.value(), AppEnv::app);
  EXPECT_EQ(toString(AppEnv::test), "AppEnv.test");
}

// Builds a line from quantity, rate and tax percentage, in that order; the remaining fields keep
// their defaults.
SaleLine line(double q, double r, double p, bool deleted = false) {
  SaleLine l;
  l.quantity = q;
  l.rate = r;
  l.taxPercentage = p;
  l.deleted = deleted;
  return l;
}

TEST(TaxUtilsTest, LineAndListArithmetic) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(TaxUtils::lineTaxAmount(line(2, 50, 10)), 10.0);
  EXPECT_EQ(TaxUtils::lineTotalWithTax(line(2, 50, 10)), 110.0);  // exactly, unlike (q*r)*(p/100+1)
  // A percentage outside 0 to 100, or one that is not finite, counts as no tax: the line of 2 at
  // 50 keeps its total of 100 and does not become NaN or negative.
  for (double bad : {150.0, -5.0, nan, inf}) {
    EXPECT_EQ(TaxUtils::lineTaxAmount(line(2, 50, bad)), 0.0);
    EXPECT_EQ(TaxUtils::lineTotalWithTax(line(2, 50, bad)), 100.0);
    EXPECT_FALSE(TaxUtils::hasTax({line(2, 50, bad)}));
  }
  // The deleted line would add 100 and a tax of 10, so a subtotal of 10 and a tax of 0 show that
  // it is skipped in the sums and in hasTax alike.
  const QList<SaleLine> withDeleted{line(1, 10, 0), line(1, 100, 10, true)};
  EXPECT_EQ(TaxUtils::subtotal(withDeleted), 10.0);
  EXPECT_EQ(TaxUtils::taxAmount(withDeleted), 0.0);
  EXPECT_EQ(TaxUtils::totalWithTax(withDeleted), 10.0);
  EXPECT_FALSE(TaxUtils::hasTax(withDeleted));
  EXPECT_EQ(TaxUtils::summaryTaxPercentage({}), 0.0);
  // The summary gives a percentage only when the taxed lines agree on it. Untaxed lines do not
  // count against it, so 5, 5 and 0 give 5, while 5 and 12.5 give 0, the same answer as for no
  // tax.
  EXPECT_EQ(TaxUtils::summaryTaxPercentage({line(1, 1, 5), line(1, 1, 5), line(1, 1, 0)}), 5.0);
  EXPECT_EQ(TaxUtils::summaryTaxPercentage({line(1, 1, 5), line(1, 1, 12.5)}), 0.0);
  EXPECT_EQ(TaxUtils::summaryTaxPercentage({line(1, 1, 0)}), 0.0);
}

TEST(TaxUtilsTest, ParsingAndValidation) {
  // Parsing trims the text and falls back to 0 for anything unreadable, not finite or outside the
  // range; 100 itself is still accepted.
  const std::pair<const char*, double> parsed[] = {{" 12.5 ", 12.5}, {"abc", 0}, {"101", 0},      {"-1", 0},  {"", 0},
                                                   {"100", 100},     {"NaN", 0}, {"Infinity", 0}, {"1e1", 10}};
  for (const auto& [text, value] : parsed) EXPECT_EQ(TaxUtils::parseTaxPercentage(text), value) << text;

  // A null message marks a text that must pass. Blank text is reported as missing before it is
  // tried as a number, and both ends of the range, 0 and 100, are valid.
  const std::pair<const char*, const char*> messages[] = {{"", "Tax percentage is required"},
                                                          {"   ", "Tax percentage is required"},
                                                          {"abc", "Tax percentage must be a valid number"},
                                                          {"NaN", "Tax percentage must be a valid number"},
                                                          {"Infinity", "Tax percentage must be a valid number"},
                                                          {"-0.5", "Tax percentage cannot be negative"},
                                                          {"100.01", "Tax percentage cannot be more than 100"},
                                                          {"100", nullptr},
                                                          {"0", nullptr}};
  for (const auto& [text, message] : messages) {
    const auto result = TaxUtils::validateTaxPercentageText(text, true);
    if (message) EXPECT_EQ(result, QString::fromUtf8(message)) << text;
    else EXPECT_FALSE(result.has_value()) << text;
    // With false as the second argument no text in the table gives a message, not even "abc".
    EXPECT_FALSE(TaxUtils::validateTaxPercentageText(text, false).has_value());
  }
}

TEST(ValidatorsTest, MessagesInRuleOrder) {
  const QString hundred(100, QLatin1Char('a'));
  EXPECT_EQ(Validators::sanitizeString(std::nullopt), "");
  // Trimming comes before the cut to 100 characters. Cutting first would let the two leading
  // spaces use up places and leave 98 letters.
  EXPECT_EQ(Validators::sanitizeString("  " + QString(150, 'b') + "  "), QString(100, 'b'));
  EXPECT_EQ(Validators::sanitizeString(QString(25, '1'), 20), QString(20, '1'));
  EXPECT_EQ(Validators::validateItemName("   "), "Item name cannot be empty");
  EXPECT_EQ(Validators::validateName("   "), "Name cannot be empty");
  EXPECT_FALSE(Validators::validateName(hundred).has_value());
  // The length is taken before trimming, so 100 letters and a space make 101 and fail, although a
  // text of spaces alone counts as empty.
  EXPECT_EQ(Validators::validateName(hundred + " "), "Name is too long (max 100 characters)");
  EXPECT_EQ(Validators::validatePartyName("a/b"), "Name cannot contain \"/\"");
  // This name breaks two rules, being 101 characters long and containing a slash; the length
  // message wins.
  EXPECT_EQ(Validators::validatePartyName(QString(100, 'x') + "/"), "Name is too long (max 100 characters)");
  EXPECT_EQ(Validators::validateCustomerName(""), "Customer name cannot be empty");
  EXPECT_EQ(Validators::validateEmployeeName(" "), "Employee name cannot be empty");
  // A phone number is optional, so empty text passes, unlike the names above.
  EXPECT_FALSE(Validators::validatePhone("").has_value());
  EXPECT_FALSE(Validators::validatePhone(QString(20, '1')).has_value());
  EXPECT_EQ(Validators::validatePhone(QString(20, '1') + " "), "Phone number is too long (max 20 characters)");
}

TEST(FormattingTest, DatesTimesAndAmounts) {
  EXPECT_EQ(formatDate(DateTime::local(2025, 1, 9)), "2025-01-09");
  EXPECT_EQ(formatDate(DateTime::utc(2024, 12, 31, 23, 30)), "2024-12-31");
  EXPECT_EQ(formatTime(DateTime::local(2025, 3, 5, 15, 5)), "03:05 PM");
  // On the 12-hour clock both hour 0 and hour 12 are written as 12, and only AM or PM tells them
  // apart.
  EXPECT_EQ(formatTime(DateTime::local(2025, 3, 5, 0, 30)), "12:30 AM");
  EXPECT_EQ(formatTime(DateTime::local(2025, 3, 5, 12, 0)), "12:00 PM");
  EXPECT_EQ(formatDateTime(DateTime::local(2025, 3, 5, 15, 5)), "2025-03-05 03:05 PM");
  // A UTC value is written in UTC, date and time alike, whatever the local zone.
  EXPECT_EQ(formatDateTime(DateTime::utc(2024, 12, 31, 23, 30)), "2024-12-31 11:30 PM");
  EXPECT_EQ(formatDateTime(DateTime::local(2025, 3, 5, 0, 30)), "2025-03-05 12:30 AM");
  // Rounding comes before grouping: 999999.996 becomes 1000000.00 first and so gains a second
  // comma. 0.125 is an exact tie in binary and goes up to 0.13.
  const std::pair<double, const char*> amounts[] = {{1234.5, "1,234.50"}, {0, "0.00"},
                                                    {-7, "-7.00"},        {0.125, "0.13"},
                                                    {0.999, "1.00"},      {1234567.891, "1,234,567.89"},
                                                    {12, "12.00"},        {999999.996, "1,000,000.00"}};
  for (const auto& [value, text] : amounts) EXPECT_EQ(formatAmount(value), text) << text;
}

TEST(BreakpointsTest, BoundsBelongToTheRangeAbove) {
  struct Case {
    double width;
    bool tablet, desktop;
    double padding, spacing;
  };
  // Each pair around a bound fixes which side owns it: 499.9 is not yet a tablet but 500 is, and
  // 1200 is a desktop and no longer a tablet. Padding has steps of its own, so it is still 16 at
  // 500 and is already 48 at 1100.
  const Case cases[] = {{499.9, false, false, 16, 12}, {500, true, false, 16, 12},    {800, true, false, 32, 16},
                        {1100, true, false, 48, 24},   {1199.9, true, false, 48, 24}, {1200, false, true, 48, 24}};
  for (const auto& c : cases) {
    EXPECT_EQ(Breakpoints::isTablet(c.width), c.tablet) << c.width;
    EXPECT_EQ(Breakpoints::isDesktop(c.width), c.desktop) << c.width;
    EXPECT_EQ(ResponsiveSpacing::getPagePadding(c.width), c.padding) << c.width;
    EXPECT_EQ(ResponsiveSpacing::getCardSpacing(c.width), c.spacing) << c.width;
  }
}

TEST(FontSettingsTest, NormalisingAndFallbacks) {
  EXPECT_EQ(normalizeEnglishFont(" Lato "), "Lato");
  // Spaces around a name are forgiven but case is not, so "lato" is unknown and gives the default;
  // "NOTO" below fares the same.
  EXPECT_EQ(normalizeEnglishFont("lato"), "Poppins");
  EXPECT_EQ(normalizeEnglishFont(std::nullopt), "Poppins");
  EXPECT_EQ(normalizeUrduFont("noto"), "noto");
  EXPECT_EQ(normalizeUrduFont("NOTO"), "jameel");
  EXPECT_EQ(urduFallback("unknown"), (QStringList{"Jameel Noori Nastaleeq", "Noto Nastaliq Urdu"}));
  EXPECT_EQ(urduCanvasFallback("system"), QStringList{"Poppins"});
  EXPECT_EQ(FontSettings{}, (FontSettings{"Poppins", "jameel"}));
  EXPECT_FALSE((FontSettings{"Lato", "jameel"} == FontSettings{}));
  EXPECT_EQ(FontSettings{}.toString(), "FontSettings(english: Poppins, urdu: jameel)");
  EXPECT_EQ(englishTextTheme("Roboto", urduFallback("noto")).families(), (QStringList{"Roboto", "Noto Nastaliq Urdu"}));
}

// Declared here with the member names that stampPendingReview works on, which takes the record's
// own type, so renaming a member breaks the call.
struct Reviewable {
  int reviewStatus = 0;
  std::optional<QString> pendingByUserId, pendingByDeviceName, createdByDeviceName, preEditSnapshotJson;
  std::optional<DateTime> pendingAt;
  DateTime updatedAt;
};

TEST(ReviewStatusTest, PendingStampsAndDecisions) {
  Reviewable r;
  r.createdByDeviceName = QStringLiteral("PC-A");
  const DateTime t1 = DateTime::local(2024, 1, 1), t2 = DateTime::local(2024, 1, 2);
  stampPendingReview(r, "u1", t1, ReviewStatus::pendingEdit);
  stampPendingReview(r, "u2", t2, ReviewStatus::pendingEdit);  // the first request's data stays
  EXPECT_EQ(r.pendingByUserId, "u1");
  EXPECT_EQ(r.pendingAt, t1);
  EXPECT_EQ(r.updatedAt, t2);
  EXPECT_EQ(r.pendingByDeviceName, "PC-A");
  // A delete request replaces a pending edit together with its requester, whereas the repeated
  // edit above moved only updatedAt and kept u1 and t1.
  stampPendingReview(r, "u2", t2, ReviewStatus::pendingDelete);
  EXPECT_EQ(r.reviewStatus, 1);
  EXPECT_EQ(r.pendingByUserId, "u2");

  using O = EmployeeActionOutcome;
  // The two ids are compared after trimming, so these match. Two blank ids also match once
  // trimmed, yet they are blocked below, because a blank id identifies nobody.
  EXPECT_EQ(decideEmployeeAction(QString(" u1 "), true, QString("u1  ")), O::employeePending);
  EXPECT_EQ(decideEmployeeAction(QString("u1"), true, std::nullopt), O::employeeBlocked);
  EXPECT_EQ(decideEmployeeAction(QString(" "), true, QString(" ")), O::employeeBlocked);
  EXPECT_EQ(decideEmployeeAction(std::nullopt, false, std::nullopt), O::ownerImmediate);
  EXPECT_EQ(toString(O::employeeBlocked), "EmployeeActionOutcome.employeeBlocked");
  EXPECT_EQ(toString(ReviewStatus::pendingEdit), "ReviewStatus.pendingEdit");
  EXPECT_EQ(QString::fromUtf8(ReviewOwnershipException("sale").what()),
            "You can only change sale records you created. Ask an admin to modify this one.");
  EXPECT_EQ(ReviewSnapshotUnavailableException("item").message(),
            QString::fromUtf8("Cannot revert this item yet \u2014 the pre-edit snapshot has not synced. Try again once "
                              "this device is online."));
}

}  // namespace
