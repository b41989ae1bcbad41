#pragma once

// Stand-ins for the session, permission and synchronisation services that the business state and
// the mutation engine reach through their seams; each test sets the answers it needs.

#include "async/signal_awaiter.h"
#include "async/task.h"
#include "state/state_session.h"
#include "sync/mutation_session.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <stdexcept>

// An owner signed in by default: "owner-1", every permission.
class FakeSession : public MutationSession, public StateSession {
public:
  std::optional<QString> owner = QStringLiteral("owner-1");
  std::optional<QString> signedIn = QStringLiteral("owner-1");
  std::optional<QString> staff;  // a staff session when set
  std::optional<QString> revokedSlot;
  bool authenticated = true;
  std::optional<QSet<QString>> grantedPermissions;  // none: every permission
  QStringList guestSessions;
  int permissionClears = 0;

  void becomeStaff(const QString& staffUserId) {
    staff = staffUserId;
    signedIn.reset();
  }

  std::optional<QString> syncOwnerUid() const override { return owner; }
  std::optional<QString> staffUserId() const override { return staff; }
  std::optional<QString> signedInUserId() const override { return signedIn; }
  std::optional<QString> revokedDeviceSlot() const override { return revokedSlot; }
  bool isStaffSession() const override { return staff.has_value(); }
  bool isAuthenticated() const override { return authenticated; }
  bool hasPermission(const QString& key) const override {
    return !grantedPermissions || grantedPermissions->contains(key);
  }
  void enterGuestSession(const QString& guestOwnerUid) override { guestSessions << guestOwnerUid; }
  void clearPermissions() override { ++permissionClears; }
};

// Records every synchronisation requested.
class RecordingSync : public SyncRequests {
public:
  QStringList requested;
  void requestSync(const QString& ownerUid) override { requested << ownerUid; }
};

// Answers whether an account holds backend data: yes, no, or unknown (the probe throws).
class FakeOwnedDataProbe : public OwnedDataProbe {
public:
  enum class Answer { holdsData, empty, unknown };
  Answer answer = Answer::empty;
  QStringList asked;
  // When set, each answer waits until it fires (a backend that is slow to answer).
  OneShotEvent* gate = nullptr;

  Task<bool> hasAnyOwnedData(QString ownerUid) override {
    asked << ownerUid;
    if (gate) co_await gate->wait();
    if (answer == Answer::unknown) throw std::runtime_error("items: network unreachable");
    co_return answer == Answer::holdsData;
  }
};

class CountingPush : public SettingsPush {
public:
  int pushes = 0;
  Task<> pushSettingsToCloud() override {
    ++pushes;
    co_return;
  }
};

class CountingScopeSettings : public ScopeSettingsLoader {
public:
  int loads = 0;
  Task<> loadScopeSettings() override {
    ++loads;
    co_return;
  }
};
