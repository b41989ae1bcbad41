#pragma once

// The settings page over the application's real services (PageWorld), and the ways a test uses
// it as a person does: typing into a field, turning a switch, filling in a dialog.

#include "common/page_world.h"
#include "ui/kit/settings_switch.h"
#include "ui/settings/settings_page.h"
#include "ui/shell/first_load_wrapper.h"
#include "ui/shell/shell_test_world.h"

#include <QAbstractButton>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

// The settings page's own services, as the application hands them out.
inline SettingsServices settingsServicesOf(AppServices& services) {
  return {.appLockStore = services.appLockStore,
          .appLock = services.appLock,
          .fonts = services.fonts,
          .reset = services.resetAllData,
          .signIn = services.signIn};
}

// Pushes the settings page over `world`'s services.
inline SettingsPage* openSettingsPage(PageWorld& world) {
  AppServices& services = world.services;
  auto* page = new SettingsPage({.state = services.state,
                                 .permissions = services.permissions,
                                 .auth = services.auth,
                                 .dialogs = *world.presenter,
                                 .snackBars = *world.snackBars},
                                settingsServicesOf(services));
  spawn(world.navigator->push(page));
  QApplication::processEvents();
  return page;
}

// Opens the settings page from home's app bar, as a user does, and waits for it to show.
inline SettingsPage* openSettingsFromHome(ShellTestWorld& world) {
  QTest::mouseClick(world.home()->findChild<QAbstractButton*>(QStringLiteral("settingsButton")), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return world.root->findChild<SettingsPage*>() != nullptr; }, 10000));
  if (auto* wrapper = qobject_cast<FirstLoadWrapper*>(world.top())) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return !wrapper->isLoading(); }, 10000));
  }
  return world.root->findChild<SettingsPage*>();
}

class SettingsPageWorld : public PageWorld {
public:
  SettingsPage* open() {
    page = openSettingsPage(*this);
    return page;
  }

  static void type(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
  }

  // Clicks the switch's box, as a user does.
  static void turn(SettingsSwitch* shown) {
    QCheckBox* box = shown->box();
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(box->height() / 2, box->height() / 2));
  }

  // Picks the entry labelled `label` of a drop-down, as a user does.
  static void choose(QComboBox* box, const QString& label) {
    const int index = box->findText(label);
    ASSERT_GE(index, 0) << label.toStdString();
    box->setCurrentIndex(index);
    emit box->activated(index);
  }

  SettingsPage* page = nullptr;
};
