// The owner and a staff member on two devices of their own, each the application as a process on
// its own data folder against the local backend, through the real screens: the owner issues a
// one-time code; the staff device claims it; the staff member sells on credit and edits the sale,
// which waits for the owner; the owner's device shows the pending edit and confirms it; the staff
// device sees the decision after its sync; the owner revokes the code and the staff device is
// signed out with its message. After every step the stock, the balances and the pending marks
// agree with the values worked out by hand below. The pictures of both devices make one
// storyboard, <build>/storyboards/owner-and-staff.

#include "journey_fixture.h"
#include "owner_day_fields.h"

#include <QTest>

namespace {

QJsonObject named(const char* step, std::initializer_list<std::pair<const char*, QString>> fields = {}) {
  QJsonObject object{{QStringLiteral("step"), QLatin1String(step)}};
  for (const auto& [name, value] : fields) object.insert(QLatin1String(name), value);
  return object;
}

// A staff device keeps its own sales reserved: the stock moves on the owner's device, which takes
// it once the sale arrived, and comes back to the staff device with its next sync. The devices
// also sync on their own (the owner's device, for one, when the staff user's claim adds a user to
// the access rows it listens to), so a step may find the stock here still whole with the sale held
// back, or already taken: what the staff device offers for sale, its stock less what it holds
// back, is the same either way.
bool staffOffers(const QJsonObject& figures, const char* item, double offered, double sold) {
  const QJsonObject stock = figures.value(QStringLiteral("stock")).toObject().value(QLatin1String(item)).toObject();
  const double held = stock.value(QStringLiteral("item")).toDouble(-1);
  return stock.value(QStringLiteral("batches")).toDouble(-1) == held &&
         held - stock.value(QStringLiteral("reserved")).toDouble(-1) == offered &&
         stock.value(QStringLiteral("sold")).toDouble(-1) == sold;
}

void expectStaffOffers(const QJsonObject& figures, const char* item, double offered, double sold) {
  const QJsonObject stock = figures.value(QStringLiteral("stock")).toObject().value(QLatin1String(item)).toObject();
  const double held = stock.value(QStringLiteral("item")).toDouble(-1);
  const double reserved = stock.value(QStringLiteral("reserved")).toDouble(-1);
  EXPECT_DOUBLE_EQ(stock.value(QStringLiteral("batches")).toDouble(-1), held) << item << " (batches)";
  EXPECT_DOUBLE_EQ(held - reserved, offered) << item << ": " << held << " held, " << reserved << " reserved";
  EXPECT_DOUBLE_EQ(stock.value(QStringLiteral("sold")).toDouble(-1), sold) << item << " (sold)";
}

class OwnerAndStaff : public JourneyTest {
protected:
  void SetUp() override {
    JourneyTest::SetUp();
    ASSERT_TRUE(staffFolder_.isValid());
    // The owner's device takes a staff sale's stock on its own as soon as the sale arrives, and a
    // staff member may not edit a sale whose stock was taken: while the staff member sells and
    // edits, the owner's device is offline (step "network"), or the edit would race it.
    JourneyDeviceSettings owner = deviceSettings(folder_.path(), kJourney);
    owner.throughProxy = true;
    startDevice(owner);
  }

  // The staff device's figures once the owner's device's own sync has landed. That device sends
  // the sale it applied, its batches and journal, and its items in requests of their own, so a
  // pull between them finds the sale applied and its stock not yet moved, or the batches moved
  // and the item not yet; the staff device's next sync brings the rest. Syncs the staff device
  // again, for a few seconds at most, until it offers `offered` of `item`.
  QJsonObject staffFiguresOnceOffering(QJsonObject figures, const char* item, double offered, double sold) {
    for (int tries = 0; tries < 20 && !staffOffers(figures, item, offered, sold); ++tries) {
      QTest::qWait(250);
      figures = answerOn(*staff_, named("sync")).value(QStringLiteral("figures")).toObject();
    }
    return figures;
  }

  void startStaffDevice() {
    staff_ = std::make_unique<JourneyProcess>(deviceSettings(staffFolder_.path(), kJourney));
    ASSERT_EQ(staff_->start().toStdString(), "");
  }

  static inline const QString kJourney = QStringLiteral("owner-and-staff");
  QTemporaryDir staffFolder_;
  std::unique_ptr<JourneyProcess> staff_;
};

int pendingSales(const QJsonObject& figures) { return figures.value(QStringLiteral("salesUnderReview")).toInt(-1); }

// The books worked out by hand. The owner buys Rice 10, Sugar 20, Tea 5 from Noor Traders on
// credit (2100 owed to the party, owner_day_fields.h). The staff member sells Rice 2 x 70 = 140 to
// a new customer on credit, 40 of it paid in cash: the customer owes 100; the staff device offers
// 8 Rice (its stock 10 with the 2 reserved, until the owner's taking reaches it). The edit to
// 3 x 70 = 210 leaves the customer owing 170, 7 Rice offered, marked pending until the owner
// decides. The owner's device, back online, takes the stock when the edited sale arrives: Rice 7,
// there and, after its next sync, on the staff device; confirmed, the figures stay and the mark goes, on both devices.
TEST_F(OwnerAndStaff, TheStaffEditWaitsForTheOwnerAndTheRevokedCodeSignsTheStaffOut) {
  step(signIn());
  step(ownerDayAddParty(QStringLiteral("Noor Traders")));
  step(ownerDayPurchase(QStringLiteral("Noor Traders")));
  step(named("sync"));

  const QString employee = QStringLiteral("Bilal Khan");
  const QJsonObject issued =
      answerOn(*device_, named("issueCode", {{"name", employee}, {"module", QStringLiteral("sales.access")}}));
  ASSERT_TRUE(journeyDone(issued));
  const QString code = issued.value(QStringLiteral("code")).toString();
  ASSERT_EQ(code.size(), 9) << code.toStdString();

  startStaffDevice();
  QJsonObject figures = stepOn(*staff_, named("claimCode", {{"code", code}, {"offers", QStringLiteral("sale")}}));
  expectJourneyStock(figures, {{"Rice", 10}, {"Sugar", 20}, {"Tea", 5}});
  EXPECT_FALSE(figures.contains(QStringLiteral("ledger"))) << "the staff member has the sales module only";

  step(named("network", {{"line", QStringLiteral("down")}}));
  QJsonObject sale = ownerDayWholesaleSale(QStringLiteral("Hamid Store"));
  sale.insert(QStringLiteral("rows"), QJsonArray{ownerDaySaleRow("Rice", "2", "70")});
  sale.insert(QStringLiteral("paid"), QStringLiteral("40"));
  figures = stepOn(*staff_, sale);
  expectStaffOffers(figures, "Rice", 8, 2);
  expectJourneyBalances(figures, "customers", {{"Hamid Store", 100}});
  EXPECT_EQ(pendingSales(figures), 0) << "a staff member's new sale needs no decision";

  figures = stepOn(*staff_, named("editSale", {{"customer", QStringLiteral("Hamid Store")},
                                               {"item", QStringLiteral("Rice")},
                                               {"quantity", QStringLiteral("3")}}));
  figures = staffFiguresOnceOffering(figures, "Rice", 7, 3);
  expectStaffOffers(figures, "Rice", 7, 3);
  expectJourneyBalances(figures, "customers", {{"Hamid Store", 170}});
  EXPECT_EQ(pendingSales(figures), 1) << "the edit waits for the owner";
  figures = stepOn(*staff_, named("sync"));
  EXPECT_EQ(figures.value(QStringLiteral("outbox")).toInt(-1), 0);
  figures = staffFiguresOnceOffering(figures, "Rice", 7, 3);
  expectStaffOffers(figures, "Rice", 7, 3);

  step(named("network", {{"line", QStringLiteral("up")}}));
  figures = step(named("sync"));
  expectJourneyStock(figures, {{"Rice", 7}, {"Sugar", 20}, {"Tea", 5}});
  expectJourneyBalances(figures, "customers", {{"Hamid Store", 170}});
  expectJourneyBalances(figures, "parties", {{"Noor Traders", kOwnerDayPurchase}});
  EXPECT_EQ(pendingSales(figures), 1) << "the owner's device shows the pending edit";

  const QJsonObject confirmed = answerOn(*device_, named("confirmEdit"));
  ASSERT_TRUE(journeyDone(confirmed));
  const QJsonArray listed = confirmed.value(QStringLiteral("listed")).toArray();
  EXPECT_TRUE(listed.size() >= 1 && listed.last().toString().startsWith(QStringLiteral("Sale #")))
      << QJsonDocument(listed).toJson().toStdString();
  figures = confirmed.value(QStringLiteral("figures")).toObject();
  expectJourneyStock(figures, {{"Rice", 7}, {"Sugar", 20}, {"Tea", 5}});
  expectJourneyBalances(figures, "customers", {{"Hamid Store", 170}});
  EXPECT_EQ(pendingSales(figures), 0);
  step(named("sync"));

  figures = stepOn(*staff_, named("sync"));
  expectJourneyStock(figures, {{"Rice", 7}, {"Sugar", 20}, {"Tea", 5}});
  expectJourneyBalances(figures, "customers", {{"Hamid Store", 170}});
  EXPECT_EQ(pendingSales(figures), 0) << "the staff device sees the owner's decision";

  step(named("revokeCode", {{"name", employee}}));
  const QJsonObject signedOut = answerOn(*staff_, named("signedOut"));
  ASSERT_TRUE(journeyDone(signedOut));
  EXPECT_EQ(signedOut.value(QStringLiteral("message")).toString().toStdString(),
            "Your access code was revoked or has expired, so you were signed out. Ask your admin for fresh access.");
}

}  // namespace
