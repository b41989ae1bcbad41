/*
 * Drives the real screens through the life of a staff member's one-time code: issued by the owner,
 * claimed on a login overlay, revoked, and felt on the staff device as a forced return to the
 * login. The steps share no state of their own; the code answered by the first is typed by the
 * second, and the name given to the credential is what the revocation looks for. Each step clicks
 * its way from the screen it starts on, waits for slow work with journeyWaitFor and states through
 * journeyNeed what must hold before it goes on.
 */
#include "staff_steps.h"

#include "common/record_list_clicks.h"
#include "journey_session_steps.h"
#include "journey_ui.h"
#include "ui/access/qr_scanner_page.h"
#include "ui/credentials/credential_generator_page.h"
#include "ui/credentials/credentials_page.h"
#include "ui/credentials/generated_credential_card.h"
#include "ui/credentials/generator_rules.h"
#include "ui/credentials/loading_list_panel.h"
#include "ui/kit/choice_chips.h"
#include "ui/kit/message_dialog.h"
#include "ui/kit/navigator.h"
#include "ui/kit/record_list_panel.h"
#include "ui/shell/home_page.h"
#include "ui/shell/shell_root.h"
#include "ui/users/access_control_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {

// Home > Settings > Access Control, as the owner goes there.
AccessControlPage& staffAccessControl(JourneyDevice& device) {
  HomePage& home = device.home();
  journeyClick(journeyShown<QAbstractButton>(home, QStringLiteral("settingsButton")), QStringLiteral("Settings"));
  journeyClick(journeyShown<QAbstractButton>(device.top(), QStringLiteral("accessControlButton")),
               QStringLiteral("Access Control"));
  return device.topAs<AccessControlPage>();
}

// Reads `name` and `module` from the fields. The code is read from the card only once the card is
// showing, as generating it takes time.
QJsonObject staffIssueCode(JourneyDevice& device, const QJsonObject& fields) {
  AccessControlPage& access = staffAccessControl(device);
  journeyClick(journeyShown<QAbstractButton>(access, QStringLiteral("credential_generatorEntry")),
               QStringLiteral("Generate credential"));
  auto& page = device.topAs<CredentialGeneratorPage>();
  // The second chip is the one-time code; the chips move with the arrow keys.
  ChoiceChips* mode = page.modeChips();
  journeyMarkAction();
  mode->setFocus();
  QTest::keyClick(mode, Qt::Key_Right);
  // One press of Right reaches index 1 only from the first chip, so this catches a page that
  // opened with another choice.
  journeyNeed(mode->currentIndex() == 1, QStringLiteral("the one-time code is not chosen"));
  journeyType(page.nameField(), journeyText(fields, "name"));
  QComboBox* roles = page.rolePicker();
  // findData answers -1 while the entry is missing, so 0 or more means that the custom role can be
  // chosen.
  journeyWaitFor([roles] { return roles->findData(GeneratorRules::kCustomRoleChoice) >= 0; },
                 QStringLiteral("the roles to load"));
  journeyMarkAction();
  roles->setCurrentIndex(roles->findData(GeneratorRules::kCustomRoleChoice));
  // Qt sends activated only for a user's choice, not after setCurrentIndex, so it is emitted here
  // for whatever listens to it.
  emit roles->activated(roles->currentIndex());
  QCheckBox* module = nullptr;
  // The box is found by its access key and not by its label. The result is dereferenced below, so
  // the step relies on journeyNeed not returning when no box matched.
  for (QCheckBox* box : page.moduleBoxes())
    if (box->property("accessKey").toString() == journeyText(fields, "module")) module = box;
  journeyNeed(module != nullptr, QStringLiteral("no module ") + journeyText(fields, "module"));
  // A box stretched over the row takes a click on its box or its text only: ticked with Space.
  journeyMarkAction();
  module->setFocus();
  QTest::keyClick(module, Qt::Key_Space);
  // Space toggles: a box that was already ticked would now be clear, and the step stops here
  // instead of issuing a code without the module.
  journeyNeed(module->isChecked(), QStringLiteral("the module is not ticked"));
  journeyClick(page.generateButton(), QStringLiteral("Generate"));
  GeneratedCredentialCard* card = page.credentialCard();
  journeyWaitFor([card] { return card->isShowing(); }, QStringLiteral("the one-time code"));
  return {{QStringLiteral("code"), card->code()}};
}

// The login overlay of the page on top, when it is a home page showing it.
QWidget* staffLoginOverlay(JourneyDevice& device) {
  // qobject_cast gives null for another kind of page, so a device that is deeper in the
  // application counts as not being at its login.
  auto* home = qobject_cast<HomePage*>(device.root().navigator().top());
  auto* overlay = home ? home->findChild<QWidget*>(QStringLiteral("loginOverlay")) : nullptr;
  // An overlay that exists but is hidden counts as none.
  return overlay != nullptr && overlay->isVisible() ? overlay : nullptr;
}

// Needs a device that shows its login overlay. The fields are handed on whole to the signIn step
// at the end, so whatever that step reads must be in them too.
QJsonObject staffClaimCode(JourneyDevice& device, const QJsonObject& fields) {
  QWidget* overlay = staffLoginOverlay(device);
  journeyNeed(overlay != nullptr, QStringLiteral("the device is not at its login"));
  journeyClick(journeyShown<QAbstractButton>(*overlay, QStringLiteral("scanQrButton")), QStringLiteral("staff code"));
  auto& page = device.topAs<QRScannerPage>();
  journeyType(journeyShown<QLineEdit>(page, QStringLiteral("accessCodeField")), journeyText(fields, "code"));
  journeyClick(journeyShown<QAbstractButton>(page, QStringLiteral("loginButton")), QStringLiteral("LOGIN"));
  // A claim replaces every page with a fresh home page; a refused one stays with its message.
  QPointer<QRScannerPage> claiming(&page);
  // The pointer turns null when the page is destroyed, which here means that the claim went
  // through. From the click on, `page` may dangle, so only `claiming` is used.
  journeyWaitFor([claiming] { return !claiming || !claiming->isProcessing(); }, QStringLiteral("the claim"));
  // The message is built even when the condition holds, so it needs its own null check: after a
  // successful claim there is no page to ask.
  journeyNeed(!claiming || claiming->errorMessage().isEmpty(),
              QStringLiteral("the claim was refused: ") + (claiming ? claiming->errorMessage() : QString()));
  journeyNeed(device.services().auth.isQrSession(), QStringLiteral("no staff session after the claim"));
  // The staff home comes as the owner's does: its modules once the rights arrived.
  return journeySessionSteps().value(QStringLiteral("signIn"))(device, fields);
}

// Finds the credential by the name it was issued under. Clicking the card's action only opens a
// question; the card leaves the list after the answer, and that is what the step waits for.
QJsonObject staffRevokeCode(JourneyDevice& device, const QJsonObject& fields) {
  AccessControlPage& access = staffAccessControl(device);
  journeyClick(journeyShown<QAbstractButton>(access, QStringLiteral("credentialsEntry")), QStringLiteral("Credentials"));
  auto& page = device.topAs<CredentialsPage>();
  RecordListPanel* list = page.body()->list();
  const QString name = journeyText(fields, "name");
  journeyWaitFor([&] { return shownListCard(*list, name) != nullptr; }, QStringLiteral("the credential of ") + name);
  // The answer is empty when the click succeeded; otherwise it is the reason, passed on as the
  // failure text.
  const QString why = clickListCardAction(*list, name, QStringLiteral("revoke"));
  journeyNeed(why.isEmpty(), why);
  auto* question = journeyDialog<MessageDialog>(device.window());
  journeyNeed(question->press(QStringLiteral("Revoke")), QStringLiteral("the question offers no Revoke"));
  journeyWaitFor([&] { return shownListCard(*list, name) == nullptr; }, QStringLiteral("the credential to leave the list"));
  return {};
}

QJsonObject staffSignedOut(JourneyDevice& device, const QJsonObject&) {
  // The backend refuses the ended session's next call; the sync is such a call.
  if (staffLoginOverlay(device) == nullptr) {
    // A sync that is already running may itself bring the login back, so the overlay is looked for
    // again before Sync is clicked on the home page.
    journeyWaitFor([&device] { return !device.services().sync.isSyncing(); }, QStringLiteral("a running sync to end"));
    if (staffLoginOverlay(device) == nullptr)
      journeyClick(journeyShown<QAbstractButton>(device.home(), QStringLiteral("syncButton")), QStringLiteral("Sync"));
  }
  journeyWaitFor([&device] { return staffLoginOverlay(device) != nullptr; }, QStringLiteral("the login overlay"));
  auto* message = staffLoginOverlay(device)->findChild<QLabel*>(QStringLiteral("loginError"));
  journeyNeed(message != nullptr, QStringLiteral("the login shows no message"));
  // A hidden label answers an empty string, so text that the user cannot see is not reported as
  // the message.
  return {{QStringLiteral("message"), message->isVisible() ? message->text() : QString()}};
}

}  // namespace

JourneySteps staffAccessSteps() {
  return {{QStringLiteral("issueCode"), staffIssueCode},
          {QStringLiteral("claimCode"), staffClaimCode},
          {QStringLiteral("revokeCode"), staffRevokeCode},
          {QStringLiteral("signedOut"), staffSignedOut}};
}
