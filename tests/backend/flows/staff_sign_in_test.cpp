// The staff sign-in against the local backend, each scenario run both ways a staff installation
// signs in: by the flow alone (no widget) and by typing into the sign-in page, which runs it. The
// code the owner issued opens a staff session under the token the backend answered, with the
// owner's data synchronised and the permission session started; text that is no code, a code the
// backend does not know and a session revoked before its first sync each end with their message
// and nobody signed in, and the page keeps the typed text.

#include "access/credential_formats.h"
#include "access/stored_staff_session.h"
#include "app_services.h"
#include "backend/sessions/sessions_fixture.h"
#include "flows/staff_sign_in.h"
#include "ui/access/qr_scanner_page.h"
#include "ui/access/sign_in_page_services.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace {

// One way of signing in on a staff installation: the typed text in, the refusal out (none when
// someone is signed in).
struct Way {
  const char* name;
  std::function<std::optional<QString>(AppServices& staff, const QString& typed)> signIn;
};

std::optional<QString> byFlow(AppServices& staff, const QString& typed) {
  return runTask(staff_sign_in::signIn(signInPageServices(staff), typed));
}

// Types as a person would and presses LOGIN, then waits for the sign-in to end: the page either
// tells the shell once that someone signed in, or shows the refusal and keeps what was typed.
std::optional<QString> byPage(AppServices& staff, const QString& typed) {
  QRScannerPage page(signInPageServices(staff));
  page.show();
  QSignalSpy signedIn(&page, &QRScannerPage::signedIn);
  auto* field = page.findChild<QLineEdit*>(QStringLiteral("accessCodeField"));
  QTest::keyClicks(field, typed);
  page.findChild<QPushButton*>(QStringLiteral("loginButton"))->click();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !page.isProcessing(); }, 60000));
  if (page.errorMessage().isEmpty()) {
    EXPECT_EQ(signedIn.count(), 1) << "the shell is told to replace every page with the home page";
    return std::nullopt;
  }
  EXPECT_EQ(signedIn.count(), 0);
  EXPECT_EQ(field->text(), typed) << "the field keeps its text";
  return page.errorMessage();
}

const Way kWays[] = {{"by the flow", byFlow}, {"through the page", byPage}};

class StaffSignInTest : public SessionsTest {
protected:
  // A fresh staff installation on this backend.
  AppServices& newStaff() {
    folders.push_back(std::make_unique<QTemporaryDir>());
    EXPECT_TRUE(folders.back()->isValid());
    const LocalBackend& local = backend();
    return *new AppServices({folders.back()->path(), QUrl(local.url), QString::fromUtf8(local.anonKey)}, &installs);
  }

  QString issueCode() { return runTask(owner->credentials.generateOtp(request(std::chrono::minutes(15)))).code; }

  // Whether the backend takes `token` as a staff session's token for the owner's data.
  bool backendAcceptsStaffToken(AppServices& staff, const QString& token) {
    const QJsonValue answer =
        runTask(staff.backend.rpc(QStringLiteral("get_owner_reset_marker"),
                                  {{QStringLiteral("p_owner_uid"), ownerUid},
                                   {QStringLiteral("p_actor_user_id"), staff.auth.tokenUserId().value_or(QString())},
                                   {QStringLiteral("p_token"), token}}));
    return answer.toObject().value(QStringLiteral("ok")) == QJsonValue(true);
  }

  static void expectNobodySignedIn(AppServices& staff) {
    EXPECT_FALSE(staff.auth.currentUser());
    EXPECT_FALSE(staff.auth.isQrSession());
    EXPECT_FALSE(staff.store.loadAppSetting(StoredStaffSession::kName)) << "nor kept for the next start";
  }

  std::vector<std::unique_ptr<QTemporaryDir>> folders;
  QObject installs;
};

TEST_F(StaffSignInTest, AnIssuedCodeOpensAStaffSessionWithTheOwnersDataAndPermissions) {
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.name);
    AppServices& staff = newStaff();
    const QString code = issueCode();
    const std::optional<QString> refusal =
        way.signIn(staff, QStringLiteral("  ") + code.toLower() + QStringLiteral(" "));

    ASSERT_FALSE(refusal) << refusal->toStdString();
    EXPECT_TRUE(staff.auth.isQrSession());
    EXPECT_EQ(staff.auth.syncOwnerUid(), ownerUid);
    const QString staffUserId = staff.auth.tokenUserId().value_or(QString());
    EXPECT_TRUE(staffUserId.startsWith(QStringLiteral("qr_"))) << staffUserId.toStdString();
    ASSERT_TRUE(staff.auth.currentUser());
    EXPECT_EQ(staff.auth.currentUser()->uid, staffUserId);

    const QString token = staff.auth.qrToken().value_or(QString());
    ASSERT_FALSE(token.isEmpty());
    EXPECT_NE(token, code);
    EXPECT_NE(token, CredentialFormats::normalizeOtpCode(code)) << "the typed code is never the session token";
    EXPECT_TRUE(backendAcceptsStaffToken(staff, token));
    EXPECT_FALSE(backendAcceptsStaffToken(staff, CredentialFormats::normalizeOtpCode(code)));

    // The permission session of the staff user runs under the owner's data.
    const PermissionStatePtr state = staff.permissions.state();
    EXPECT_TRUE(state->isAuthenticated);
    EXPECT_FALSE(state->isLoading);
    EXPECT_EQ(state->userId, staffUserId);
    EXPECT_EQ(staff.store.currentOwnerUid(), ownerUid);
    EXPECT_EQ(staff.state.boundUserId, staffUserId);
  }
}

TEST_F(StaffSignInTest, EachRefusalEndsWithItsMessageAndNobodySignedIn) {
  const QString notACode = QStringLiteral("Enter a QZ code or an 8-character one-time code.");
  const QString unknown = QStringLiteral(
      "This QR code was not found in cloud. Generate a new QR code and make sure both devices use the same app "
      "environment.");
  const QString syncRefused = QStringLiteral(
      "Login was accepted, but server sync rejected the session. Ask your admin for fresh access and try again.");
  const struct {
    const char* name;
    // The text typed, given a code the owner has just issued.
    std::function<QString(const QString& issued)> typed;
    // The owner revokes the staff session the moment it is bound, before its first sync reaches
    // the backend.
    bool revokedOnBinding;
    QString message;
  } cases[] = {
      {"text that is no code", [](const QString&) { return QStringLiteral("hello"); }, false, notACode},
      {"a code one letter short", [](const QString&) { return QStringLiteral("ABCD-EFG"); }, false, notACode},
      {"a code the backend does not know", [](const QString&) { return CredentialFormats::newOtpCode(); }, false,
       unknown},
      {"a session revoked before its first sync", [](const QString& issued) { return issued; }, true, syncRefused},
  };
  for (const auto& c : cases) {
    for (const Way& way : kWays) {
      SCOPED_TRACE(std::string(c.name) + ", " + way.name);
      AppServices& staff = newStaff();
      QObject context;
      if (c.revokedOnBinding)
        staff.auth.currentUserChanges().addListener(&context, [&] {
          if (staff.auth.isQrSession())
            sql(QStringLiteral("UPDATE app_private.staff_sessions SET revoked_at = now() WHERE owner_uid = '%1'")
                    .arg(ownerUid)
                    .toUtf8()
                    .constData());
        });
      EXPECT_EQ(way.signIn(staff, c.typed(issueCode())), c.message);
      expectNobodySignedIn(staff);
    }
  }
}

}  // namespace
