#pragma once

// A test fixture with a fresh local store in a temporary folder: the application-support
// folder points there, the store is reset (no owner bound, database closed), the clock and
// the mutation actor are cleared, and everything is restored afterwards.

#include "base/date_time.h"
#include "platform/app_paths.h"
#include "store/local_database.h"
#include "store/local_storage_service.h"
#include "store/mutation_actor_context.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

class TempStoreTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir_->isValid());
    AppPaths::overrideApplicationSupportDirectory(dir_->path());
    LocalStorageService::resetForTests();
    MutationActorContext::setCurrent(std::nullopt);
    Clock::reset();
  }
  void TearDown() override {
    LocalStorageService::resetForTests();
    MutationActorContext::setCurrent(std::nullopt);
    Clock::reset();
    AppPaths::overrideApplicationSupportDirectory(QString());
    dir_.reset();
  }

  LocalStorageService& store() { return LocalStorageService::instance(); }
  QString folder() const { return dir_->path(); }
  QString databasePath() const { return LocalDatabase::databasePath(dir_->path()); }
  // Binds `owner` and opens the database.
  LocalStorageService& storeFor(const QString& owner) {
    store().setScope(owner);
    store().init();
    return store();
  }

private:
  std::unique_ptr<QTemporaryDir> dir_;
};
