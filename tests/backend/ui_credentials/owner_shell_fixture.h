/*
 * Signs up a new account, then logs it in through the home page's own login form, so a test body
 * starts with a bound user. Pages opened later are pushed on that same world's navigator. A failed
 * assertion in the set-up keeps the test body from running.
 */
#pragma once

// The shell of an owner signed in through the login overlay against the local backend, and the
// staff administration pages opened through their routes.

#include "backend/remote/backend_test_support.h"
#include "common/screenshots.h"
#include "state/app_state.h"
#include "ui/access/permission_guard.h"
#include "ui/credentials/credential_generator_page.h"
#include "ui/shell/shell_test_world.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

class OwnerShellTest : public BackendClientTest {
protected:
  void SetUp() override {
    BackendClientTest::SetUp();
    ASSERT_TRUE(folder.isValid());
    runTask(newClient(QStringLiteral("sign-up"))->auth().signUp(email, password));
    world = std::make_unique<ShellTestWorld>(folder.path(), QUrl(backend().url), QString::fromUtf8(backend().anonKey));
    HomePage* home = world->start();
    ASSERT_NE(home, nullptr);
    home->findChild<QLineEdit*>(QStringLiteral("loginEmail"))->setText(email);
    home->findChild<QLineEdit*>(QStringLiteral("loginPassword"))->setText(password);
    home->findChild<QAbstractButton*>(QStringLiteral("logInButton"))->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !world->loginOverlayShown(); }, 30000));
    // Awaited apart from the overlay's hiding; an unset id counts as empty and keeps the wait
    // going.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !world->services.state.boundUserId.value_or(QString()).isEmpty(); }, 30000));
  }

  // Opens the route `key` and waits for its guard to show the page.
  template <class P>
  P* open(const QString& key) {
    auto* guard = qobject_cast<PermissionGuard*>(world->root->routes().factory(key)());
    EXPECT_NE(guard, nullptr);
    // A plain return after EXPECT, because the ASSERT macros return no value and would not compile
    // in a function returning P*.
    if (guard == nullptr) return nullptr;
    spawn(world->root->navigator().push(guard));
    EXPECT_TRUE(QTest::qWaitFor([guard] { return guard->shows() == GuardShows::page; }, 10000));
    // Null when the guarded page is not a P, so callers check the result.
    return qobject_cast<P*>(guard->page());
  }

  // Presses GENERATE and waits for the credential (or a refusal).
  static void generate(CredentialGeneratorPage* page) {
    ASSERT_TRUE(page->generateButton()->isEnabled());
    QTest::mouseClick(page->generateButton(), Qt::LeftButton);
    // Relies on the click disabling the button until the work ends: were it still enabled, this
    // wait would return at once.
    ASSERT_TRUE(QTest::qWaitFor([page] { return page->generateButton()->isEnabled(); }, 30000));
  }

  void screenshots(const QString& name) {
    for (const QSize size : {QSize(1280, 720), QSize(800, 600)}) {
      world->root->resize(size);
      QApplication::processEvents();
      // A `name` of "card" gives card_1280x720, then card_800x600.
      saveScreenshot(*world->root, QStringLiteral("credentials"),
                     name + QStringLiteral("_%1x%2").arg(size.width()).arg(size.height()));
    }
  }

  QTemporaryDir folder;
  const QString email = uniqueEmail();
  const QString password = QStringLiteral("owner-pass-word");
  // Declared after `folder`, so it is destroyed first, while its data folder still exists.
  std::unique_ptr<ShellTestWorld> world;
};

