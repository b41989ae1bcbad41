#pragma once

// The application's shell over the real services on a temporary data folder, with motion off and
// scripted dialogs, shown offscreen. `backendUrl` empty: no backend (offline use only).

#include "app_launch.h"
#include "app_services.h"
#include "async/spawn.h"
#include "common/scripted_dialogs.h"
#include "store/local_database.h"
#include "store/local_storage_service.h"
#include "ui/kit/navigator.h"
#include "ui/kit/page.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/shell/home_page.h"
#include "ui/shell/shell_root.h"
#include "ui/update/update_check.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

// A module page registered by the tests: it closes its route with `result` when asked to.
class TestModulePage : public Page {
public:
  explicit TestModulePage(const QString& key) { setObjectName(QStringLiteral("testPage_") + key); }
};

class ShellTestWorld {
public:
  explicit ShellTestWorld(const QString& folder, const QUrl& backendUrl = QUrl(), const QString& anonKey = QString())
      : services(AppServices::Settings{.dataFolder = folder, .backendUrl = backendUrl, .backendAnonKey = anonKey},
                 nullptr) {}

  ~ShellTestWorld() { root.reset(); }

  // Leaves a store in `folder` whose last session was the guest offline mode.
  static void rememberOfflineSession(const QString& folder) {
    LocalDatabase database(folder);
    LocalStorageService store(database);
    store.init();
    store.saveAppSetting(QStringLiteral("offline_mode"), QStringLiteral("true"));
  }

  // Builds the root at `size`, registers the test module pages, and runs the start-up to the home
  // page.
  HomePage* start(QSize size = QSize(1280, 720), const QStringList& modulePages = {QStringLiteral("sale")}) {
    root = std::make_unique<ShellRoot>(shellServicesOf(services, updates), UiMotion::off(), nullptr, &dialogs);
    for (const QString& key : modulePages) root->routes().add(key, [key] { return new TestModulePage(key); });
    root->resize(size);
    root->show();
    spawn([this]() -> Task<> { co_await root->start(); });
    EXPECT_TRUE(QTest::qWaitFor([this] { return home() != nullptr; }, 20000)) << "the home page was not reached";
    return home();
  }

  HomePage* home() const { return root ? qobject_cast<HomePage*>(root->navigator().top()) : nullptr; }
  QWidget* top() const { return root->navigator().top(); }
  QString snack() const { return root->snackBars().currentText(); }
  bool loginOverlayShown() const { return home()->findChild<QWidget*>(QStringLiteral("loginOverlay"))->isVisible(); }

  AppServices services;
  NoUpdateCheck updates;
  ScriptedDialogs dialogs;
  std::unique_ptr<ShellRoot> root;
};
