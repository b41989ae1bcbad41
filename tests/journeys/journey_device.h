#pragma once

// A journey's device: this test program run again as a child process (journey_process.h) on a data
// folder of its own. It builds the application's services and its real shell in an offscreen main
// window, as the application does, and then runs the steps its parent sends on its standard input,
// one JSON line each ({"step": name, "picture": storyboard name, ...the step's own fields}),
// answering each with one line "JOURNEY {json}" on its standard output:
//   {"step": name, "status": "done" | "failed", "why": ..., "figures": {...}, "picture": path}
// After every step it is back on the home page; the figures are what the parent checks
// (journey_figures.h). The first answer, step "start", comes once the home page is on screen.

#include "app_services.h"
#include "common/cutting_proxy.h"
#include "common/device_clock.h"

#include <QJsonObject>
#include <QMainWindow>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>

class HomePage;
class ShellRoot;

// Where the device lives and whom it talks to.
struct JourneyDeviceSettings {
  QString folder{};
  QString backendUrl{};
  QString anonKey{};
  QString journey{};  // the storyboard's folder
  // The device's clock runs this many seconds off the system's.
  qint64 clockOffsetSeconds = 0;
  // The device reaches its backend through a proxy of its own that the step "network" cuts and
  // mends (common/cutting_proxy.h).
  bool throughProxy = false;

  QJsonObject toJson() const;
  static JourneyDeviceSettings fromJson(const QJsonObject& json);
};

// The environment variable that carries the settings to the child.
inline constexpr const char* kJourneyDeviceVariable = "MEROVANE_JOURNEY_DEVICE";

class JourneyDevice {
public:
  explicit JourneyDevice(const JourneyDeviceSettings& settings);
  ~JourneyDevice();

  QMainWindow& window() { return window_; }
  AppServices& services() { return *services_; }
  ShellRoot& root() { return *root_; }
  HomePage& home();
  const JourneyDeviceSettings& settings() const { return settings_; }
  // The proxy in front of the backend, when the settings asked for one.
  CuttingProxy* proxy() { return proxy_.get(); }

  // The page on top of the navigator.
  QWidget& top();
  // Opens a module from the home page's quick actions, as a user would, and answers its page.
  template <class ModulePage>
  ModulePage& open(const QString& pageKey) {
    pressQuickAction(pageKey);
    return topAs<ModulePage>();
  }
  template <class ShownPage>
  ShownPage& topAs();
  // Back (the title bar's arrow) until the home page is on top.
  void backHome();
  // Saves the window (or a dialog over it, a window of its own) as the storyboard's picture
  // `name`; answers its path.
  QString picture(const QString& name, QWidget* shown = nullptr);

private:
  void pressQuickAction(const QString& pageKey);
  void waitForTop(const std::function<bool(QWidget&)>& holds, const QString& what);

  JourneyDeviceSettings settings_;
  // Both outlive the window and the services under it.
  std::unique_ptr<DeviceClock> clock_;
  std::unique_ptr<CuttingProxy> proxy_;
  QMainWindow window_;
  AppServices* services_ = nullptr;  // a child of the window
  ShellRoot* root_ = nullptr;
};

template <class ShownPage>
ShownPage& JourneyDevice::topAs() {
  ShownPage* page = nullptr;
  waitForTop(
      [&page](QWidget& shown) {
        page = qobject_cast<ShownPage*>(&shown);
        if (page == nullptr) page = shown.findChild<ShownPage*>();  // inside a first-load wrapper
        return page != nullptr && page->isVisible();
      },
      QString::fromLatin1(ShownPage::staticMetaObject.className()));
  return *page;
}

// A step: does what its fields say through the screens; answers what it adds to its answer (the
// figures are added by the device). Throws JourneyFailure when it cannot go on.
using JourneyStep = std::function<QJsonObject(JourneyDevice&, const QJsonObject& fields)>;
using JourneySteps = QMap<QString, JourneyStep>;

// The child's side: runs the steps sent on standard input until the parent closes it.
void runJourneyDevice(const JourneyDeviceSettings& settings, const JourneySteps& steps);
