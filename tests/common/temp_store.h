#pragma once

// A test fixture with a fresh local store of its own in a temporary folder (no owner bound,
// database not yet open; the store's data protection keeps its key there too); the clock is
// cleared, and restored afterwards.

#include "base/date_time.h"
#include "store/local_database.h"
#include "store/local_storage_service.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

class TempStoreTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir_->isValid());
    reopen();
    Clock::reset();
  }
  void TearDown() override {
    store_.reset();
    database_.reset();
    Clock::reset();
    dir_.reset();
  }

  LocalStorageService& store() { return *store_; }
  LocalDatabase& localDatabase() { return *database_; }
  // Closes the database and builds a new store over `folder` (empty: the temporary folder) with
  // no owner bound, as a restart of the application would.
  void reopen(const QString& folder = QString()) {
    store_.reset();
    database_ = std::make_unique<LocalDatabase>(folder.isEmpty() ? dir_->path() : folder);
    store_ = std::make_unique<LocalStorageService>(*database_);
  }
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
  std::unique_ptr<LocalDatabase> database_;
  std::unique_ptr<LocalStorageService> store_;
};
