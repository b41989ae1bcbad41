// The settings page's font, reset and cloud-connect cards over the real business state: a font
// chosen here is stored and followed by the card, the Urdu font's download waits for an online
// start in guest offline mode, a reset of all data lands on an empty home, a staff session sees
// neither the reset nor a way to change the lock, and the cloud-connect form refuses empty
// fields without signing in. Screenshots of every card at the three window sizes.

#include "common/screenshots.h"
#include "flows/jameel_font_service.h"
#include "state/app_state.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/settings/app_lock_section.h"
#include "ui/settings/cloud_connect_section.h"
#include "ui/settings/cloud_connect_texts.h"
#include "ui/settings/font_section.h"
#include "ui/settings/font_texts.h"
#include "ui/settings/reset_rules.h"
#include "ui/settings/reset_sections.h"
#include "ui/settings/reset_texts.h"
#include "ui/settings/settings_page_world.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

// Runs from the folded card to the stored value and back: the two boxes write to the notifier and
// the settings, then a value set on the notifier from outside must travel the other way, into the
// boxes and the folded summary.
TEST(FontSettings, AFontChosenHereIsStoredAndTheFoldedCardReadsIt) {
  SettingsPageWorld world;
  world.startOwner();
  FontSection* fonts = world.open()->fonts();
  EXPECT_FALSE(fonts->isExpanded());
  EXPECT_EQ(fonts->summary()->text(), QStringLiteral("Poppins  \u00b7  Jameel Noori Nastaleeq"));

  // Without a position the click would go to the centre of the card; a fixed height of 20 pixels
  // below its top edge hits the header however tall the card is.
  QTest::mouseClick(fonts, Qt::LeftButton, {}, QPoint(fonts->width() / 2, 20));  // on the header row
  ASSERT_TRUE(fonts->isExpanded());
  // choose() sets the index and then emits activated itself, because Qt emits that signal for a
  // person's choice but not for setCurrentIndex().
  world.choose(fonts->englishBox(), QStringLiteral("Lato"));
  world.choose(fonts->urduBox(), QStringLiteral("Default (System)"));
  // The Urdu entry is stored under a short key, so "Default (System)" becomes "system", while the
  // English font is stored under the label itself.
  EXPECT_EQ(world.state().fontSettingsNotifier.value(), (FontSettings{QStringLiteral("Lato"), QStringLiteral("system")}));
  EXPECT_EQ(world.state().settings.getEnglishFont(), "Lato");
  EXPECT_EQ(world.state().settings.getUrduFont(), "system");
  EXPECT_TRUE(world.snack().isEmpty()) << "neither choice starts a download";

  // A change made elsewhere (settings received from another device) shows at once.
  world.state().fontSettingsNotifier.setValue(FontSettings{QStringLiteral("Nunito"), QStringLiteral("noto")});
  // Nothing processes events between the notifier's change and these checks, so the boxes have to
  // follow within the notification itself. The key "noto" has to come back as the label "Noto
  // Nastaliq Urdu".
  EXPECT_EQ(fonts->englishBox()->currentText(), "Nunito");
  EXPECT_EQ(fonts->urduBox()->currentText(), "Noto Nastaliq Urdu");
  QTest::mouseClick(fonts->expandButton(), Qt::LeftButton);
  EXPECT_EQ(fonts->summary()->text(), QStringLiteral("Nunito  \u00b7  Noto Nastaliq Urdu"));
}

TEST(FontSettings, TheGuestChoosingJameelIsToldItDownloadsAtTheNextOnlineStart) {
  SettingsPageWorld world;
  world.startGuest();
  FontSection* fonts = world.open()->fonts();
  fonts->setExpanded(true);
  // Jameel is the Urdu font a new store starts with, as the first test's summary shows. Moving to
  // Noto first makes the later choice of Jameel a real change, and shows that Noto brings up no
  // message.
  world.choose(fonts->urduBox(), QStringLiteral("Noto Nastaliq Urdu"));
  EXPECT_TRUE(world.snack().isEmpty());
  world.choose(fonts->urduBox(), QStringLiteral("Jameel Noori Nastaleeq"));
  EXPECT_EQ(world.state().settings.getUrduFont(), "jameel");
  EXPECT_EQ(world.snack(), FontTexts::kDownloadNextTime);
  EXPECT_FALSE(world.services.fonts.progress.value()) << "the network is never touched offline";
}

TEST(SettingsRights, AStaffSessionSeesTheLockAndFontsButChangesNeitherAndCannotReset) {
  SettingsPageWorld world;
  world.startStaff({QStringLiteral("settings.view")});
  SettingsPage* page = world.open();
  // The session holds only the right to view settings, so the controls are built and shown but
  // disabled.
  EXPECT_FALSE(page->fonts()->englishBox()->isEnabled());
  EXPECT_FALSE(page->fonts()->urduBox()->isEnabled());
  AppLockSection* lock = page->appLock();
  EXPECT_TRUE(lock->ownerOnlyNote()->isVisible());
  EXPECT_FALSE(lock->setUpButton()->isVisible());
  EXPECT_FALSE(lock->timeoutBox()->isEnabled());
  EXPECT_FALSE(page->dangerZone()->isVisible());
  EXPECT_FALSE(page->aboutReset()->isVisible());
  // This section is not created for staff, so its accessor answers null, whereas the two reset
  // cards exist and are merely hidden. Code that uses cloudConnect() has to allow for the null.
  EXPECT_EQ(page->cloudConnect(), nullptr);

  // The guest is the counterpart: the same cards must show here, which proves that the checks for
  // hidden cards above depend on the session and not on cards that never appear.
  SettingsPageWorld guest;
  guest.startGuest();
  SettingsPage* guestPage = guest.open();
  EXPECT_TRUE(guestPage->dangerZone()->isVisible());
  EXPECT_TRUE(guestPage->cloudConnect()->isVisible());
  EXPECT_FALSE(guestPage->appLock()->ownerOnlyNote()->isVisible());
}

// A narrow window stacks the lock's two buttons, and the card grows to hold them.
TEST(SettingsSections, TheLockButtonsStackInsideTheCardOnANarrowWindow) {
  SettingsPageWorld world;
  world.startOwner();
  AppLockSection* card = world.open()->appLock();
  // The narrow size comes twice, so the buttons must also return to the stacked layout after
  // having been side by side.
  for (const QSize size : {QSize(420, 800), QSize(1280, 720), QSize(420, 800)}) {
    world.window.resize(size);
    QTest::qWait(20);
    // A button's own position is relative to its direct parent. Mapping both corners to the card
    // puts the two rectangles in one coordinate system, without which the overlap and containment
    // checks would mean nothing.
    const QRect setUp(card->setUpButton()->mapTo(card, QPoint(0, 0)), card->setUpButton()->size());
    const QRect disable(card->disableButton()->mapTo(card, QPoint(0, 0)), card->disableButton()->size());
    EXPECT_FALSE(setUp.intersects(disable)) << size.width();
    EXPECT_TRUE(card->rect().contains(setUp) && card->rect().contains(disable)) << size.width();
    // Comparing two booleans checks both directions: at 420 the second button must not lie to the
    // right of the first, and at 1280 it must.
    EXPECT_EQ(disable.left() > setUp.right(), size.width() > 600) << "side by side only when there is room";
  }
}

TEST(ResetRules, TheQuestionAndTheAnswerFollowTheSessionAndTheOutcome) {
  // The argument true selects the wording that the guest gets in the reset test below; false
  // selects the cloud wording with its additional line.
  EXPECT_FALSE(ResetRules::questionText(true).contains(ResetTexts::kQuestionCloudLine));
  EXPECT_TRUE(ResetRules::questionText(true).startsWith(ResetTexts::kQuestionLocal));
  EXPECT_TRUE(ResetRules::questionText(false).contains(ResetTexts::kQuestionCloudLine));
  EXPECT_TRUE(ResetRules::questionText(false).startsWith(ResetTexts::kQuestionCloud));
  struct Case {
    ResetAllDataResult result;
    QString text;
    int seconds;
  };
  // A finished cloud reset is announced for 3 seconds; a pending one and a purely local one stay
  // for 5.
  const Case cases[] = {
      {{.cloudReset = true, .pendingCloudReset = false}, ResetTexts::kDoneCloud, 3},
      {{.cloudReset = false, .pendingCloudReset = true}, ResetTexts::kDonePending, 5},
      {{.cloudReset = false, .pendingCloudReset = false}, ResetTexts::kDoneLocal, 5},
  };
  for (const Case& c : cases) {
    const SnackBarMessage message = ResetRules::doneMessage(c.result);
    EXPECT_EQ(message.text, c.text);
    EXPECT_EQ(message.duration, std::chrono::seconds(c.seconds)) << c.text.toStdString();
  }
}

TEST(ResetAllDataFromSettings, AskedAndConfirmedItLandsOnAnEmptyHome) {
  QTemporaryDir folder;
  // The session has to be in the folder before the world is built and started on it, since
  // start-up reads it to choose guest offline mode.
  ShellTestWorld::rememberOfflineSession(folder.path());
  ShellTestWorld world(folder.path());
  HomePage* home = world.start(QSize(1280, 720), {});
  ASSERT_NE(home, nullptr);
  AppState& state = world.services.state;
  // The shop name and the customer are the traces the reset must remove: at the end the title
  // reads "Merovane" again and the customer list is empty.
  state.settings.setAppName(QStringLiteral("Corner Shop"));
  runTask(state.customerOperations.addCustomer(QStringLiteral("Asad"), QStringLiteral("0300"), std::nullopt));
  ASSERT_EQ(state.customers.size(), 1);

  SettingsPage* page = openSettingsFromHome(world);
  ASSERT_NE(page, nullptr);

  // "Cancel" keeps everything.
  world.dialogs.pressNext(ResetTexts::kCancel);
  // The answer is queued before the click, so it is ready when the question comes up.
  QTest::mouseClick(page->dangerZone()->resetButton(), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(state.customers.size(), 1);
  EXPECT_NE(world.top(), home);

  world.dialogs.pressNext(ResetTexts::kResetButton);
  QTest::mouseClick(page->dangerZone()->resetButton(), Qt::LeftButton);
  // Home being on top again is the sign that the reset has finished, so the checks on the state
  // have to come after this wait.
  ASSERT_TRUE(QTest::qWaitFor([&] { return world.top() == home; }, 20000));
  // Index 1 is the confirmed question; index 0 is the one that was cancelled.
  EXPECT_EQ(world.dialogs.seen()[1].title, ResetTexts::kQuestionTitle);
  EXPECT_TRUE(world.dialogs.seen()[1].text.startsWith(ResetTexts::kQuestionLocal)) << "the guest's wording";
  EXPECT_EQ(world.snack(), ResetTexts::kDoneLocal);
  EXPECT_TRUE(state.customers.isEmpty());
  EXPECT_TRUE(state.offlineMode) << "the guest stays in guest offline mode";
  EXPECT_EQ(home->findChild<QLabel*>(QStringLiteral("appTitle"))->text(), "Merovane");
  EXPECT_EQ(state.settings.getEnglishFont(), "Poppins");
}

TEST(CloudConnect, EmptyFieldsAreRefusedWithoutASignIn) {
  SettingsPageWorld world;
  world.startGuest();
  CloudConnectSection* connect = world.open()->cloudConnect();
  ASSERT_NE(connect, nullptr);
  connect->emailField()->setText(QStringLiteral("owner@example.com"));
  // Three blanks count as an empty password. The e-mail is filled in, so the password alone causes
  // the refusal.
  connect->passwordField()->setText(QStringLiteral("   "));
  QTest::mouseClick(connect->connectButton(), Qt::LeftButton);
  EXPECT_EQ(connect->error(), CloudConnectTexts::kEnterBoth);
  // This is read straight after the click with no wait, so the refusal must come before any
  // sign-in is started.
  EXPECT_FALSE(connect->isConnecting());
  EXPECT_EQ(connect->emailField()->text(), "owner@example.com") << "what was typed stays";
  EXPECT_FALSE(world.services.auth.currentUser());
}

TEST(SettingsSections, Screenshots) {
  SettingsPageWorld world;
  world.startGuest();
  SettingsPage* page = world.open();
  page->fonts()->setExpanded(true);
  auto* scroll = page->findChild<QScrollArea*>();
  ASSERT_NE(scroll, nullptr);
  struct Shot {
    const char* name;
    QWidget* card;
  };
  // The guest session matters here: for staff the cloud-connect pointer would be null and the
  // other reset cards hidden.
  const Shot shots[] = {{"cloud_connect", page->cloudConnect()}, {"app_lock", page->appLock()},
                        {"fonts", page->fonts()},                {"danger_zone", page->dangerZone()},
                        {"about_reset", page->aboutReset()}};
  const QSize sizes[] = {{1280, 720}, {800, 600}, {420, 800}};
  for (const QSize& size : sizes) {
    world.window.resize(size);
    QTest::qWait(20);
    for (const Shot& shot : shots) {
      // The picture is taken of the window, so a card outside the scrolled view would be missing
      // from it.
      scroll->ensureWidgetVisible(shot.card, 0, 0);
      QTest::qWait(10);
      // Five cards at three sizes give 15 pictures, with names such as settings_fonts_420x800.
      saveScreenshot(world.window, QStringLiteral("settings"),
                     QStringLiteral("settings_%1_%2x%3").arg(QLatin1String(shot.name)).arg(size.width()).arg(size.height()));
    }
  }
}
