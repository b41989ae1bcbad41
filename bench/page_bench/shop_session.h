#pragma once

// The start of a page benchmark: the process tuned and the offscreen platform chosen as the
// application runs, the Qt application, and the application's own services in offline mode over a
// fresh data folder: the large shop written into it and loaded, or an empty one for a benchmark
// that hands the state only the records its page reads. Pages are drawn with the application's theme.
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
  enum class Folder { largeShop, empty };

  ShopSession(int& argc, char** argv, Folder folder = Folder::largeShop);
  ~ShopSession();
  ShopSession(const ShopSession&) = delete;
  ShopSession& operator=(const ShopSession&) = delete;

  // The services opened, and the shop loaded (within ten minutes).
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
