// The credential pages against the local backend, opened through their routes in the shell of a
// signed-in owner: a QR credential shown as a code that reads back as the token text alone, a
// one-time code with its countdown copied to the clipboard, a custom role's credential, none for
// a role the backend refused until the owner tries again, and the revocation of a credential the
// backend confirms.

#include "access/device_slot_service.h"
#include "access/staff_credentials_service.h"
#include "access/staff_role_service.h"
#include "backend/remote/backend_test_support.h"
#include "backend/ui_credentials/owner_shell_fixture.h"
#include "backend/ui_credentials/qr_decode.h"
#include "common/backend_refusal.h"
#include "common/screenshots.h"
#include "state/app_state.h"
#include "ui/access/permission_guard.h"
#include "ui/credentials/credential_generator_page.h"
#include "ui/credentials/credentials_page.h"
#include "ui/credentials/devices_page.h"
#include "ui/credentials/generated_credential_card.h"
#include "ui/kit/choice_chips.h"
#include "ui/kit/record_filter_proxy.h"
#include "ui/kit/record_list_model.h"
#include "ui/kit/record_list_panel.h"
#include "ui/credentials/loading_list_panel.h"
#include "ui/shell/shell_test_world.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace {

class CredentialGeneratorTest : public OwnerShellTest {};

TEST_F(CredentialGeneratorTest, QrCodeCarriesTheTokenAndOneTimeCodeCountsDown) {
  // The sign-in's sync has sent the default roles: a credential is issued only for a role the
  // backend holds.
  const QString ownerUid = world->services.auth.syncOwnerUid().value_or(QString());
  ASSERT_TRUE(runTask(world->services.sync.syncAndReport(ownerUid), 60000));
  auto* page = open<CredentialGeneratorPage>(QStringLiteral("credential_generator"));
  ASSERT_NE(page, nullptr);
  screenshots(QStringLiteral("generator_empty"));
  generate(page);
  GeneratedCredentialCard* card = page->credentialCard();
  ASSERT_TRUE(card->isShowing()) << world->snack().toStdString();

  const QList<QRLoginToken> issued = world->services.credentials.getActiveTokens();
  ASSERT_EQ(issued.size(), 1);
  EXPECT_TRUE(issued[0].token.startsWith(QStringLiteral("QZ-")));
  const QImage qr = card->qrImage();
  EXPECT_EQ(qr.size(), QSize(GeneratedCredentialCard::kQrSize, GeneratedCredentialCard::kQrSize));
  EXPECT_EQ(decodeQrCode(qr), issued[0].token) << "the code carries the token text and nothing else";
  screenshots(QStringLiteral("generator_qr"));

  // A change of any choice clears the credential on show.
  QTest::keyClicks(page->nameField(), QStringLiteral("Sana"));
  EXPECT_FALSE(card->isShowing());

  page->modeChips()->setCurrentIndex(1);
  generate(page);
  ASSERT_TRUE(card->isShowing()) << world->snack().toStdString();
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-Z]{4}-[0-9A-Z]{4}$")).match(card->code()).hasMatch())
      << card->code().toStdString();
  EXPECT_TRUE(card->qrImage().isNull());
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^Expires in: 1[45]:[0-5][0-9]$")).match(card->remainingText()).hasMatch())
      << card->remainingText().toStdString();
  QTest::mouseClick(card->copyButton(), Qt::LeftButton);
  EXPECT_EQ(QApplication::clipboard()->text(), card->code());
  EXPECT_EQ(world->snack(), QStringLiteral("Code copied"));
  screenshots(QStringLiteral("generator_otp"));

  // A custom role of two modules.
  QComboBox* roles = page->rolePicker();
  roles->setCurrentIndex(roles->findData(GeneratorRules::kCustomRoleChoice));
  emit roles->activated(roles->currentIndex());
  EXPECT_FALSE(page->generateButton()->isEnabled()) << "no module ticked yet";
  page->moduleBoxes()[1]->click();
  page->moduleBoxes()[0]->click();
  EXPECT_EQ(page->choices().customModules, (QStringList{"sales.access", "purchase.access"}));
  generate(page);
  ASSERT_TRUE(card->isShowing()) << world->snack().toStdString();
  bool customLabel = false;
  for (const QLabel* label : card->findChildren<QLabel*>())
    customLabel = customLabel || label->text() == QStringLiteral("Role: Custom (2 access)");
  EXPECT_TRUE(customLabel);
  EXPECT_EQ(world->services.credentials.getActiveTokens().size(), 3);
}

// The backend refuses the custom role: no credential is shown or issued, the page says the role
// is not yet on the server and offers to try again. Once the backend takes roles again, the try
// again sends the same role, and the credential it shows is one a staff device can claim.
TEST_F(CredentialGeneratorTest, CredentialWaitsUntilTheBackendHoldsItsRole) {
  auto* page = open<CredentialGeneratorPage>(QStringLiteral("credential_generator"));
  ASSERT_NE(page, nullptr);
  QComboBox* roles = page->rolePicker();
  roles->setCurrentIndex(roles->findData(GeneratorRules::kCustomRoleChoice));
  emit roles->activated(roles->currentIndex());
  page->moduleBoxes()[1]->click();
  GeneratedCredentialCard* card = page->credentialCard();
  const QString ownerUid = world->services.auth.syncOwnerUid().value_or(QString());
  auto hiddenRoles = [this] {
    QStringList ids;
    for (const Role& role : world->services.store.loadRoles())
      if (role.name.startsWith(StaffRoleService::kCustomRolePrefix)) ids << role.roleId;
    return ids;
  };
  {
    BackendRefusal refusal(QStringLiteral("roles"), ownerUid);
    generate(page);
    EXPECT_FALSE(card->isShowing());
    EXPECT_TRUE(world->services.credentials.getActiveTokens().isEmpty()) << "a credential for a role not on the server";
    EXPECT_FALSE(page->roleNotice()->isHidden());
    EXPECT_TRUE(page->tryAgainButton()->isEnabled());
    screenshots(QStringLiteral("generator_role_not_on_server"));
  }
  ASSERT_EQ(hiddenRoles().size(), 1) << "the role stays on this computer for the next sync";

  QTest::mouseClick(page->tryAgainButton(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([page] { return page->generateButton()->isEnabled(); }, 30000));
  ASSERT_TRUE(card->isShowing()) << world->snack().toStdString();
  EXPECT_TRUE(page->roleNotice()->isHidden());
  EXPECT_EQ(hiddenRoles().size(), 1) << "the try again made another role";
  const QList<QRLoginToken> issued = world->services.credentials.getActiveTokens();
  ASSERT_EQ(issued.size(), 1);
  EXPECT_EQ(issued[0].roleId.value_or(QString()), hiddenRoles().value(0));
  screenshots(QStringLiteral("generator_role_confirmed"));

  std::unique_ptr<BackendClient> staff = newClient(QStringLiteral("staff"));
  const QJsonObject claimed =
      runTask(staff->rpc(QStringLiteral("claim_qr_token"),
                         {{QStringLiteral("p_token"), issued[0].token},
                          {QStringLiteral("p_user_id"),
                           QStringLiteral("qr_") + QUuid::createUuid().toString(QUuid::WithoutBraces)}}))
          .toObject();
  EXPECT_TRUE(claimed.value(QStringLiteral("ok")).toBool()) << QJsonDocument(claimed).toJson().toStdString();
}

// The owner revokes a credential on the credentials page: the backend confirms it and it leaves
// the list.
TEST_F(CredentialGeneratorTest, RevokedCredentialLeavesTheList) {
  StaffCredentialsService& credentials = world->services.credentials;
  const QRLoginToken kept = runTask(credentials.generateToken(
      {.email = std::nullopt, .validity = std::chrono::hours(24), .name = QStringLiteral("Kept"), .retailCustomerId = {}, .roleId = {}}));
  const QRLoginToken revoked = runTask(credentials.generateOtp(
      {.email = std::nullopt, .validity = std::chrono::minutes(15), .name = QStringLiteral("Gone"), .retailCustomerId = {}, .roleId = {}})).token;

  auto* page = open<CredentialsPage>(QStringLiteral("credentials"));
  ASSERT_NE(page, nullptr);
  RecordListPanel* list = page->body()->list();
  EXPECT_EQ(list->shownIds(), (QStringList{revoked.tokenId, kept.tokenId}));
  screenshots(QStringLiteral("credentials_live"));

  world->dialogs.pressNext(QStringLiteral("Revoke"));
  spawn(page->revoke(revoked.tokenId));
  ASSERT_TRUE(QTest::qWaitFor([list] { return list->shownIds().size() == 1; }, 30000));
  EXPECT_EQ(list->shownIds(), QStringList{kept.tokenId});
  EXPECT_EQ(world->snack(), QStringLiteral("Revoked OTP access"));
}

// The owner's device holds its slot after the sign-in; the owner releases it by force and the
// row shows the release.
TEST_F(CredentialGeneratorTest, DeviceSlotIsReleasedFromTheDevicesPage) {
  DeviceSlotService& deviceSlots = world->services.deviceSlots;
  ASSERT_TRUE(QTest::qWaitFor([&deviceSlots] { return std::holds_alternative<DeviceSlotActive>(deviceSlots.state()); }, 30000));
  auto* page = open<DevicesPage>(QStringLiteral("devices"));
  ASSERT_NE(page, nullptr);
  RecordListPanel* list = page->body()->list();
  ASSERT_TRUE(QTest::qWaitFor([page, list] { return !page->isLoading() && list->shownIds().size() == 1; }, 30000))
      << page->body()->message().toStdString();
  const RecordCard* row = RecordListModel::cardAt(list->proxy()->index(0, 0));
  ASSERT_EQ(row->badges.size(), 1);
  EXPECT_EQ(row->badges[0].text, QStringLiteral("ADMIN"));
  EXPECT_EQ(row->lines.value(0).text, QStringLiteral("User: ") + world->services.auth.currentUser()->uid);
  const QString name = row->title;
  screenshots(QStringLiteral("devices"));

  world->dialogs.pressNext(QStringLiteral("Release"));
  spawn(page->release(row->id));
  ASSERT_TRUE(QTest::qWaitFor([list] { return RecordListModel::cardAt(list->proxy()->index(0, 0))->badges.isEmpty(); },
                              30000));
  EXPECT_EQ(world->snack(), QStringLiteral("Released \"") + name + QLatin1Char('"'));
  row = RecordListModel::cardAt(list->proxy()->index(0, 0));
  EXPECT_TRUE(row->actions.isEmpty()) << "a released device has nothing to release";
  ASSERT_EQ(row->lines.size(), 3);
  EXPECT_TRUE(row->lines[2].text.startsWith(QStringLiteral("Released: ")));
}

}  // namespace
