// The staff session kept between runs: its token only ever sealed, and what a restart finds in
// each form the kept record may have.

#include "access/stored_staff_session.h"
#include "common/temp_store.h"
#include "platform/protected_secrets.h"

#include <QDirIterator>
#include <QFile>

namespace {

// Exercises a session kept in two halves under one name: a JSON app setting for who the user is,
// and a sealed secret for the token. Saving writes both halves or clears both, and loading needs
// both to give a session back. The tests plant either half directly through the store and
// secrets_, then watch what load() returns and what it leaves behind.
class StoredStaffSessionTest : public TempStoreTest {
protected:
  void SetUp() override {
    TempStoreTest::SetUp();
    secrets_ = std::make_unique<ProtectedSecrets>(folder());
    kept_ = std::make_unique<StoredStaffSession>(store(), *secrets_);
  }
  void TearDown() override {
    // kept_ was built over the store and secrets_, so it goes before either of them.
    kept_.reset();
    secrets_.reset();
    TempStoreTest::TearDown();
  }

  std::optional<QString> setting() { return store().loadAppSetting(StoredStaffSession::kName); }

  std::unique_ptr<ProtectedSecrets> secrets_;
  std::unique_ptr<StoredStaffSession> kept_;
};

TEST_F(StoredStaffSessionTest, TheTokenIsKeptSealedAndTheSettingHoldsTheFourMembersInOrder) {
  const QString token = QStringLiteral("A1B2C3D4E5F6SESSIONTOKEN");
  // The spaces round the token and the empty tokenUserId are deliberate: the token must come back
  // trimmed, and token_user_id must fall back to the user id.
  kept_->save({.userId = "qr_1", .email = "a@b.c", .ownerUid = "owner", .tokenUserId = "", .token = " " + token + " "});
  EXPECT_EQ(setting(), R"({"user_id":"qr_1","email":"a@b.c","owner_uid":"owner","token_user_id":"qr_1"})");
  EXPECT_EQ(secrets_->read(StoredStaffSession::kName), token);

  reopen();
  kept_ = std::make_unique<StoredStaffSession>(store(), *secrets_);
  // Searches the files on disk, subfolders included, for the token's UTF-8 bytes, reading up to 16
  // MiB (1 << 24 bytes) of each.
  QDirIterator files(folder(), QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    QFile file(files.next());
    if (!file.open(QIODevice::ReadOnly)) continue;
    EXPECT_FALSE(file.read(1 << 24).contains(token.toUtf8())) << file.fileName().toStdString();
  }

  // A token of spaces only trims to nothing, and saving it clears both halves left by the first
  // save.
  kept_->save({.userId = "qr_1", .email = "a@b.c", .ownerUid = "owner", .tokenUserId = "", .token = "  "});
  EXPECT_FALSE(setting());
  EXPECT_FALSE(secrets_->read(StoredStaffSession::kName));
}

TEST_F(StoredStaffSessionTest, ARestartReadsEachFormOfTheRecord) {
  struct Case {
    const char* name;
    std::optional<QString> setting;
    std::optional<QString> sealedToken;
    bool restored;
    // Whether the setting still holds the planted text after load(), which drops some unusable
    // records and leaves others.
    bool recordKept;
  } cases[] = {
      {"nothing kept", std::nullopt, "T", false, false},
      {"blank", "  ", "T", false, true},
      {"not JSON", "{oops", "T", false, false},
      {"a JSON array", R"(["qr_1"])", "T", false, false},
      {"a user id that is a number", R"({"user_id":5,"owner_uid":"o"})", "T", false, true},
      {"no owner", R"({"user_id":"qr_1"})", "T", false, false},
      {"no token anywhere", R"({"user_id":"qr_1","owner_uid":"o"})", std::nullopt, false, false},
      {"the current form", R"({"user_id":"qr_1","owner_uid":"o"})", "T", true, true},
  };
  for (const Case& c : cases) {
    // Both halves are cleared first, so that a case starts without what the one before it planted.
    store().removeAppSetting(StoredStaffSession::kName);
    secrets_->remove(StoredStaffSession::kName);
    if (c.setting) store().saveAppSetting(StoredStaffSession::kName, *c.setting);
    if (c.sealedToken) secrets_->write(StoredStaffSession::kName, *c.sealedToken);

    EXPECT_EQ(kept_->load().has_value(), c.restored) << c.name;
    // Read after load(), which may delete the record. With nothing planted both sides are nullopt
    // and compare equal, so has_value() is needed to make that case false.
    EXPECT_EQ(setting() == c.setting && c.setting.has_value(), c.recordKept) << c.name;
  }
}

TEST_F(StoredStaffSessionTest, MissingMembersTakeTheirDefaultsAndAnOlderRecordLosesItsClearToken) {
  // An older record carries the token in the JSON itself and no secret is planted, so load() has
  // to trim it, seal it and rewrite the setting without it.
  store().saveAppSetting(StoredStaffSession::kName, R"({"user_id":" qr_1 ","owner_uid":"o","token":" OLD "})");
  const std::optional<StaffSessionRecord> record = kept_->load();
  ASSERT_TRUE(record);
  EXPECT_EQ(record->userId, "qr_1");
  EXPECT_EQ(record->email, "qr_1@staff.merovane.invalid");
  EXPECT_EQ(record->tokenUserId, "qr_1");
  EXPECT_EQ(record->token, "OLD");
  EXPECT_EQ(secrets_->read(StoredStaffSession::kName), "OLD");
  EXPECT_FALSE(setting()->contains("OLD"));
  // The second load can no longer take the token from the setting, so it proves the sealed copy is
  // enough.
  EXPECT_TRUE(kept_->load());
}

}  // namespace
