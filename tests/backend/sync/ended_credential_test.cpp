// An owner device's copy of a credential whose row was deleted on the backend: the backend keeps
// the credential ended and refuses the copy; the device reports the refusal once, ends its copy
// and goes on with every other change, then and in later syncs.

#include "common/local_backend.h"
#include "common/run_task.h"
#include "staff_sync_fixture.h"
#include "sync/ended_credentials.h"
#include "sync/sync_cursor.h"
#include "sync_device.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class EndedCredential : public StaffSyncFixture {};

TEST_F(EndedCredential, AStaleCopyIsRefusedOnceAndEndedWhileTheOtherChangesGoOn) {
  const StaffLogin login = claimStaffLogin();
  ASSERT_FALSE(login.token.isEmpty());
  // Another device deletes the credential on the backend; this device has not heard of it and
  // renames its copy, next to an ordinary change.
  runTask(owner_->backend().from(QStringLiteral("qr_login_tokens")).eq(QStringLiteral("token_id"), lastTokenId_).remove());
  QRLoginToken copy = *owner_->store().getQRLoginTokenById(lastTokenId_);
  copy.name = QStringLiteral("Front till");
  copy.updatedAt = DateTime::now();
  owner_->store().upsertQRLoginToken(copy);
  owner_->writeParty(id("PA-1"), "Mill");

  const SyncResult first = owner_->syncNow();
  ASSERT_TRUE(first.completed);
  ASSERT_EQ(first.report.refused.size(), 1) << first.refusalSummary().toStdString();
  EXPECT_EQ(first.report.refused[0].table, "qr_login_tokens");
  EXPECT_EQ(first.report.refused[0].key, lastTokenId_);
  EXPECT_TRUE(isEndedCredentialRefusal(first.report.refused[0])) << first.refusalSummary().toStdString();
  EXPECT_EQ(backendParties().value(id("PA-1")), "Mill") << "the other change of the sync was lost";

  const QList<QRLoginToken> backend = runTask(owner_->tables().pullQRTokens(SyncCursorStore::epoch()));
  EXPECT_TRUE(std::none_of(backend.cbegin(), backend.cend(), [&](const QRLoginToken& t) { return t.tokenId == lastTokenId_; }))
      << "the copy brought the deleted credential back";
  const QRLoginToken ended = *owner_->store().getQRLoginTokenById(lastTokenId_);
  EXPECT_FALSE(ended.isValid()) << "this device still lists the ended credential as active";
  EXPECT_EQ(ended.updatedAt, copy.updatedAt) << "ending the copy made it a change to send again";

  // The refusal was final: the next syncs neither send the copy again nor hold anything back.
  owner_->writeParty(id("PA-2"), "Dairy");
  const SyncResult second = owner_->syncNow();
  EXPECT_TRUE(second) << second.refusalSummary().toStdString();
  EXPECT_EQ(backendParties().value(id("PA-2")), "Dairy");
  const SyncResult third = owner_->syncNow();
  EXPECT_TRUE(third) << third.refusalSummary().toStdString();

  // The session the credential opened stays ended.
  Device till(LocalBackend::shared().url, login);
  EXPECT_FALSE(till.syncNow().completed);
}

}  // namespace
