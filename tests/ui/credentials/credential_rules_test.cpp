/*
 * Pins the rules behind the generator and devices pages without building a widget. Tables of
 * inputs and expected texts cover times, icons and refusals, with a fixed "now" passed in wherever
 * a duration is measured. The generator part goes from a user's choices, through the refusal
 * check, to the request made from them. The devices part covers the texts of a row and the strict
 * reading of rows from JSON.
 */
#include "ui/credentials/devices_page_rules.h"
#include "ui/credentials/generator_rules.h"

#include "base/errors.h"

#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

using GeneratorRules::Choices;

// Hours appear only when there are some: 3723 seconds is 3600 + 2 * 60 + 3 and gives 1:02:03,
// while 3545 seconds gives 59:05. Zero seconds left still reads 00:00; a code counts as expired
// from one second past its time.
TEST(GeneratorRulesTest, RemainingTimeOfACode) {
  const DateTime now = DateTime::local(2026, 3, 10, 12);
  const struct {
    std::int64_t secondsLeft;
    const char* text;
  } cases[] = {{3723, "1:02:03"}, {59 * 60 + 5, "59:05"}, {7200, "2:00:00"}, {0, "00:00"}, {-1, "Expired"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.secondsLeft);
    EXPECT_EQ(GeneratorRules::formatRemaining(now.addSeconds(c.secondsLeft), now), QString::fromUtf8(c.text));
  }
  EXPECT_EQ(GeneratorRules::formatRemaining(std::nullopt, now), QStringLiteral("No expiry"));
}

// Which choices may make a credential, and the refusal each other one gets.
TEST(GeneratorRulesTest, ChoicesThatMayGenerate) {
  const struct {
    std::optional<QString> role;
    QStringList modules;
    // Both no value and an empty string mean that no retail row is chosen; the table has a refused
    // case for each.
    std::optional<QString> retail;
    GeneratorRules::Mode mode;
    // Three outcomes share this field. No value means the choices may generate, a text is the
    // refusal to show, and an empty string is a refusal without words, as when no role has been
    // chosen yet.
    std::optional<QString> refusal;
  } cases[] = {
      {std::nullopt, {}, std::nullopt, GeneratorRules::Mode::qr, QString()},
      {QStringLiteral("role-1"), {}, std::nullopt, GeneratorRules::Mode::qr, std::nullopt},
      {GeneratorRules::kCustomRoleChoice, {}, std::nullopt, GeneratorRules::Mode::qr,
       QStringLiteral("Select at least one access module for the custom role.")},
      {GeneratorRules::kCustomRoleChoice, {QStringLiteral("sales.access")}, std::nullopt, GeneratorRules::Mode::qr,
       std::nullopt},
      {GeneratorRules::kRetailChoice, {}, QString(), GeneratorRules::Mode::otp,
       QStringLiteral("Create or select a retail row before generating the code.")},
      {GeneratorRules::kRetailChoice, {}, std::nullopt, GeneratorRules::Mode::qr,
       QStringLiteral("Create or select a retail row before generating the QR.")},
      {GeneratorRules::kRetailChoice, {}, QStringLiteral("c-1"), GeneratorRules::Mode::qr, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.role.value_or(QStringLiteral("<none>")).toStdString());
    Choices choices;
    choices.mode = c.mode;
    choices.roleChoice = c.role;
    choices.customModules = c.modules;
    choices.retailCustomerId = c.retail;
    EXPECT_EQ(GeneratorRules::refusal(choices), c.refusal);
    // The empty refusal still counts as a refusal here, because the test is whether a value is
    // present and not whether it has text.
    EXPECT_EQ(GeneratorRules::canGenerate(choices), !c.refusal.has_value());
  }
}

// Blank names and e-mails are left out, others passed as typed; the retail row only for a retail
// credential; the validity of the mode.
TEST(GeneratorRulesTest, RequestCarriesWhatWasTyped) {
  Choices choices;
  choices.mode = GeneratorRules::Mode::otp;
  choices.otpValidityMinutes = 30;
  choices.employeeName = QStringLiteral(" Sana ");
  choices.employeeEmail = QStringLiteral("   ");
  choices.roleChoice = QStringLiteral("role-1");
  choices.retailCustomerId = QStringLiteral("c-1");
  // The role id is passed apart from the choices, because a retail or custom choice is a marker
  // and not the id of a role. The second request below shows this, with role-2 beside the retail
  // marker.
  CredentialRequest request = GeneratorRules::request(choices, QStringLiteral("role-1"));
  EXPECT_EQ(request.name, QStringLiteral(" Sana "));
  EXPECT_FALSE(request.email.has_value());
  // The choices do hold c-1, but role-1 is an ordinary role, so the retail row left in them must
  // not reach the request.
  EXPECT_FALSE(request.retailCustomerId.has_value());
  EXPECT_EQ(request.validity, std::chrono::minutes(30));
  EXPECT_EQ(request.roleId, QStringLiteral("role-1"));
  choices.mode = GeneratorRules::Mode::qr;
  choices.roleChoice = GeneratorRules::kRetailChoice;
  request = GeneratorRules::request(choices, QStringLiteral("role-2"));
  // A QR credential is valid for 24 * 7 = 168 hours. The 30 minutes still set in the choices count
  // only for a one-time code.
  EXPECT_EQ(request.validity, std::chrono::hours(24 * 7));
  EXPECT_EQ(request.retailCustomerId, QStringLiteral("c-1"));
}

TEST(GeneratorRulesTest, RoleLabelAndHiddenRoles) {
  Role cashier = Role::create(QStringLiteral("Cashier"), QString(), QStringLiteral("r-1"));
  Role hidden = Role::create(QStringLiteral("__qr_custom_retail_x1"), QString(), QStringLiteral("r-2"));
  Role gone = Role::create(QStringLiteral("Old"), QString(), QStringLiteral("r-3"));
  gone.deleted = true;
  // Of the three roles only Cashier is offered: one is hidden by its name and one is marked
  // deleted. Labels are then looked up in this shortened list, so r-2 reads Unknown unless a
  // module count is given, which takes precedence.
  const QList<Role> offered = GeneratorRules::offeredRoles({cashier, hidden, gone});
  ASSERT_EQ(offered.size(), 1);
  EXPECT_EQ(GeneratorRules::roleLabel(QStringLiteral("r-1"), std::nullopt, offered), QStringLiteral("Cashier"));
  EXPECT_EQ(GeneratorRules::roleLabel(QStringLiteral("r-2"), std::nullopt, offered), QStringLiteral("Unknown"));
  EXPECT_EQ(GeneratorRules::roleLabel(QStringLiteral("r-2"), 3, offered), QStringLiteral("Custom (3 access)"));
  // The time is one minute before midnight, so a shift to another day or time zone would change
  // the date.
  EXPECT_EQ(GeneratorRules::expiryDate(DateTime::local(2025, 1, 31, 23, 59)), QStringLiteral("2025-01-31"));
  EXPECT_EQ(GeneratorRules::expiryDate(std::nullopt), QStringLiteral("Never"));
}

TEST(DevicesPageRulesTest, RelativeTimesAndIcons) {
  const DateTime now = DateTime::local(2026, 3, 10, 12);
  const struct {
    std::int64_t secondsAgo;
    const char* text;
  } cases[] = {{59, "59s ago"}, {60, "1m ago"}, {23 * 3600 + 59 * 60, "23h ago"}, {86400, "1d ago"}, {-5, "-5s ago"}};
  // Units are cut off, not rounded: 23 hours and 59 minutes is still 23h, and only the full 86400
  // seconds make 1d.
  for (const auto& c : cases) EXPECT_EQ(DevicesPageRules::relative(now.addSeconds(-c.secondsAgo), now), c.text);

  const struct {
    const char* platform;
    const char* icon;
  } icons[] = {{"ios", "smartphone"}, {"android", "smartphone"}, {"linux", "computer"},
               {"web", "language"},   {"", "devices_other"},      {"tv", "devices_other"}};
  // An empty platform and one without an entry of its own both fall back to the general icon.
  for (const auto& c : icons) EXPECT_EQ(DevicesPageRules::iconFor(QString::fromUtf8(c.platform)), c.icon);

  UserDeviceRow row;
  row.isAdmin = true;
  EXPECT_EQ(DevicesPageRules::badge(row), QString()) << "no slot, no badge, whatever is_admin holds";
  row.isPrimary = true;
  EXPECT_EQ(DevicesPageRules::badge(row), QStringLiteral("ADMIN"));
}

// A row whose columns hold other types fails as a whole; missing values take their defaults.
TEST(DevicesPageRulesTest, DeviceRowsAreReadStrictly) {
  // The bad time is a string, the right type for its column, so it reads as no release time and
  // does not throw. The number in claimed_at below does throw.
  const UserDeviceRow bare = UserDeviceRow::fromMap(QJsonObject{{"device_id", "d-1"}, {"released_at", "not a time"}});
  EXPECT_EQ(bare.deviceId, QStringLiteral("d-1"));
  EXPECT_EQ(bare.lastSeenAt, UserDeviceRow::unknownLastSeen());
  EXPECT_FALSE(bare.releasedAt.has_value());
  // Each object has one wrongly typed column, so a check missing for one column cannot hide behind
  // another.
  for (const QJsonObject& bad : {QJsonObject{{"is_primary", "yes"}}, QJsonObject{{"device_name", 5}},
                                 QJsonObject{{"owner_uid", true}}, QJsonObject{{"claimed_at", 1}}})
    EXPECT_THROW(UserDeviceRow::fromMap(bad), AppError);
}

}  // namespace
