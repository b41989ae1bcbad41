#include "local_backend.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Owns the shared backend and ends it once the program's tests are done, while the Qt
// application object still exists (the leak checker would otherwise find its process object).
class SharedBackendStopper : public ::testing::Environment {
public:
  explicit SharedBackendStopper(LocalBackendProcess* process) : process_(process) {}
  void TearDown() override { process_.reset(); }

private:
  std::unique_ptr<LocalBackendProcess> process_;
};

}  // namespace

const LocalBackend& LocalBackend::shared(const QStringList& launcherArguments) {
  static const LocalBackend backend = [&] {
    // Stopping and freeing it is the environment's job.
    auto* process = new LocalBackendProcess;
    ::testing::AddGlobalTestEnvironment(new SharedBackendStopper(process));
    return process->start(launcherArguments);
  }();
  return backend;
}
