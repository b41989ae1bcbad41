#include "local_backend.h"

#include <gtest/gtest.h>

namespace {

// Stops the shared backend once the program's tests are done, while the Qt application
// object still exists.
class SharedBackendStopper : public ::testing::Environment {
public:
  explicit SharedBackendStopper(LocalBackendProcess* process) : process_(process) {}
  void TearDown() override { process_->stop(); }

private:
  LocalBackendProcess* process_;
};

}  // namespace

const LocalBackend& LocalBackend::shared(const QStringList& launcherArguments) {
  static const LocalBackend backend = [&] {
    // Lives until the process ends; stopping is the environment's job.
    auto* process = new LocalBackendProcess;
    ::testing::AddGlobalTestEnvironment(new SharedBackendStopper(process));
    return process->start(launcherArguments);
  }();
  return backend;
}
