#pragma once

// A device of the convergence soak killed in the middle of a write or a sync. The soak closes the
// device, runs this test program again as a child on the device's data folder (kill_child.h),
// and opens the folder again once the child was killed with SIGKILL:
// - "write": the child starts a random business write and stops inside its transaction, at one of
//   its first row changes, before the commit;
// - "sync": the child syncs through a proxy that loses the answer of the first request matching
//   the plan's pattern after the backend acted on it (a push, a command, a pull), and stops there.
// When the child's write or sync ends before it reaches that moment, it stops at rest instead.

#include "soak_device.h"

#include <QJsonObject>
#include <QString>

struct SoakKillPlan {
  QString kind{};  // "write" or "sync"
  QByteArray pattern{};
  int rowChanges = 1;
  quint64 seed = 0;
  QString tag{};

  // The plan as the child reads it from its environment, with where the device lives.
  QString toJson(const QString& backendUrl, const QByteArray& anonKey, const SoakDevice& device) const;
};

// The environment variable that carries the plan to the child.
inline constexpr const char* kSoakChildVariable = "MEROVANE_SOAK_CHILD";

// The child's side: runs the plan in `json` until it is killed; never returns.
[[noreturn]] void runSoakChild(const QJsonObject& json);
