#pragma once

// The start of a page benchmark: the process tuned and the offscreen platform chosen as the
// application runs, the Qt application, and the large shop written into a fresh data folder and
// loaded by the application's own services in offline mode.
//
//   ShopSession session(argc, argv);
//   if (!session.opened()) return 1;
//   AppState& state = session.services().state;

#include <QApplication>
#include <QTemporaryDir>

#include <memory>

class AppServices;

class ShopSession {
public:
  ShopSession(int& argc, char** argv);
  ~ShopSession();
  ShopSession(const ShopSession&) = delete;
  ShopSession& operator=(const ShopSession&) = delete;

  // The shop loaded (within ten minutes).
  bool opened() const { return opened_; }
  AppServices& services() { return *services_; }

private:
  // Runs before the application is built: what the process must know before Qt starts.
  struct BeforeQt {
    BeforeQt();
  };

  BeforeQt beforeQt_;
  QApplication application_;
  QTemporaryDir folder_;
  std::unique_ptr<AppServices> services_;
  bool opened_ = false;
};
