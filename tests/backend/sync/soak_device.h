#pragma once

// One device of the convergence soak: an installation of the application with its own data
// folder, its own way to the backend (a cutting proxy that can fail its requests) and a clock of
// its own, which the soak sets forward and back while it runs. It can be closed and opened again
// on the same folder, as after a crash.

#include "common/cutting_proxy.h"
#include "common/device_clock.h"
#include "sync_device.h"

#include "state/app_state.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

// Who a device signs in as: the owner (e-mail and password) or a staff user (a claimed session).
struct SoakIdentity {
  QString email{};
  QString password{};
  std::optional<StaffLogin> staff{};
};

class SoakDevice {
public:
  SoakDevice(QString name, QString backendUrl, QByteArray anonKey, SoakIdentity identity, qint64 clockOffsetSeconds)
      : name(std::move(name)),
        clockOffsetSeconds(clockOffsetSeconds),
        proxy_(QUrl(backendUrl)),
        anonKey_(std::move(anonKey)),
        identity_(std::move(identity)) {}

  bool isOwner() const { return !identity_.staff.has_value(); }
  const SoakIdentity& identity() const { return identity_; }
  QString folder() const { return folder_.path(); }
  bool isOpen() const { return device_ != nullptr; }

  // Opens the data folder, signs in (with the network whole for that moment) and loads the books.
  void open() {
    const bool wasCut = cut_;
    proxy_.heal();
    if (isOwner()) {
      device_ = std::make_unique<Device>(proxy_.url(), identity_.email, identity_.password, anonKey_, folder());
    } else {
      device_ = std::make_unique<Device>(proxy_.url(), *identity_.staff, anonKey_, folder());
    }
    AppState& books = state();
    books.bindUser(device_->userId, false);
    runTask(books.refreshLocalState(), 60000);
    // The settings the application's start-up shows, as it reads them from the folder.
    books.settings.loadAppName();
    books.settings.loadFontSettings();
    books.settings.loadStampImage();
    if (wasCut) cutNetwork(cutPattern_, cutFailure_);
  }
  // Closes the application on this folder (it must be at rest).
  void close() { device_.reset(); }

  Device& device() { return *device_; }
  AppServices& app() { return device_->services(); }
  AppState& state() { return app().state; }
  const QString& owner() const { return device_->owner; }
  const QString& userId() const { return device_->userId; }

  // Requests whose first line holds `pattern` fail from now on, the way given.
  void cutNetwork(const QByteArray& pattern, CuttingProxy::Failure failure) {
    cut_ = true;
    cutPattern_ = pattern;
    cutFailure_ = failure;
    proxy_.failRequests(pattern, failure);
  }
  void healNetwork() {
    cut_ = false;
    proxy_.heal();
  }
  bool isCut() const { return cut_; }

  // A sync of the device's own service, as the application's sync control starts it.
  SyncResult sync(bool force = false) { return runTask(app().sync.syncAndReport(owner(), force), 120000); }
  // Starts a sync without waiting for it, as a write's own request for one does.
  void startSync() { app().sync.requestSync(owner()); }
  // Waits until the syncs the device's writes asked for have ended, a follow-up queued behind
  // them included: none of them may run on while another device's clock is set.
  bool settle() {
    AppServices& services = app();
    for (;;) {
      if (!QTest::qWaitFor([&] { return !services.sync.isSyncing(); }, 120000)) return false;
      QCoreApplication::sendPostedEvents();
      QCoreApplication::processEvents();
      if (!services.sync.isSyncing()) return true;
    }
  }

  const QString name;
  // How far the device's clock is off the true time, in seconds; the soak moves it.
  qint64 clockOffsetSeconds;

private:
  QTemporaryDir folder_;
  CuttingProxy proxy_;
  QByteArray anonKey_;
  SoakIdentity identity_;
  std::unique_ptr<Device> device_;
  bool cut_ = false;
  QByteArray cutPattern_;
  CuttingProxy::Failure cutFailure_ = CuttingProxy::Failure::None;
};
