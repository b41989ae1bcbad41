/*
 * Checks sealing and opening of secrets with a key kept in a file. Each test gets its own
 * temporary folder, where the first protect creates the key; later calls, and the tests
 * themselves, share state only through that file. A sealed blob is a version byte, a nonce, the
 * cipher text and a tag. unprotect answers nullopt for whatever it can't open, and protect answers
 * an empty array when it has no key to seal with.
 */
#include "platform/data_protection.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

constexpr int kNonceLength = 12;
constexpr int kTagLength = 16;
// 1 + 12 + 16 = 29 bytes beyond the secret, so "token" seals to 34. The cipher text starts at
// index 13.
constexpr int kOverhead = 1 + kNonceLength + kTagLength;

class DataProtectionTest : public testing::Test {
protected:
  // A fatal failure here keeps the test body from running without a folder.
  void SetUp() override { ASSERT_TRUE(support.isValid()); }

  QString keyFile() const { return support.path() + QStringLiteral("/keys/data-protection.key"); }

  // The mask drops the file type bits, leaving a value that compares directly with 0600 or 0700.
  static mode_t modeOf(const QString& path) {
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info.st_mode & 0777;
  }

  // Must stay declared before protection, which is built from its path; members are initialised in
  // order of declaration.
  QTemporaryDir support;
  const DataProtection protection{support.path()};
};

TEST_F(DataProtectionTest, RoundTripsSecretsOfEveryShape) {
  // The binary secret gives its length of 10 because it holds zero bytes, where a plain C string
  // would end.
  const QByteArray secrets[] = {
      QByteArray(),
      QByteArray("eyJhbGciOiJIUzI1NiJ9.token"),
      QByteArray("\0\x01\xff\0binary", 10),
      QByteArray(64 * 1024, 'x'),
  };
  for (const QByteArray& plain : secrets) {
    const QByteArray sealed = protection.protect(plain);
    ASSERT_EQ(sealed.size(), plain.size() + kOverhead);
    EXPECT_EQ(sealed.at(0), char(0x01)) << "format version";
    // An empty array is contained in every other, and a very short one could turn up in the random
    // bytes by chance.
    if (plain.size() >= 8) {
      EXPECT_FALSE(sealed.contains(plain)) << "the secret must not be stored in clear";
    }
    const std::optional<QByteArray> opened = protection.unprotect(sealed);
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(*opened, plain);
  }
}

TEST_F(DataProtectionTest, SealingTheSameSecretTwiceGivesDifferentBlobs) {
  const QByteArray plain("refresh-token");
  const QByteArray first = protection.protect(plain);
  const QByteArray second = protection.protect(plain);
  EXPECT_NE(first, second) << "every seal takes a fresh nonce";
  EXPECT_EQ(protection.unprotect(first), plain);
  EXPECT_EQ(protection.unprotect(second), plain);
}

TEST_F(DataProtectionTest, KeyIsReadableByTheUserOnlyAndKeptAcrossCalls) {
  protection.protect("secret");
  ASSERT_TRUE(QFile::exists(keyFile()));
  EXPECT_EQ(QFile(keyFile()).size(), 32);
  EXPECT_EQ(modeOf(keyFile()), mode_t(0600));
  EXPECT_EQ(modeOf(support.path() + QStringLiteral("/keys")), mode_t(0700));

  QFile file(keyFile());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray key = file.readAll();
  file.close();
  const QByteArray sealed = protection.protect("secret");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), key) << "an existing key is never replaced";
  EXPECT_EQ(protection.unprotect(sealed), QByteArray("secret"));
}

// Flips one bit in each part of the blob in turn. Index 16 lies inside the cipher text, which
// starts at 13 and is as long as the secret.
TEST_F(DataProtectionTest, AnyChangedByteMakesTheBlobUnreadable) {
  const QByteArray plain("user@example.com:password");
  const QByteArray sealed = protection.protect(plain);
  const std::pair<const char*, qsizetype> places[] = {
      {"version", 0},
      {"nonce", 1},
      {"cipher text", 1 + kNonceLength + 3},
      {"tag", sealed.size() - 1},
  };
  for (const auto& [name, index] : places) {
    QByteArray tampered = sealed;
    tampered[index] = char(tampered[index] ^ 0x01);
    EXPECT_EQ(protection.unprotect(tampered), std::nullopt) << name;
  }
  EXPECT_EQ(protection.unprotect(sealed), plain) << "the original still opens";
}

// The inputs fail at different points: 28 bytes are too few even for an empty secret, a byte
// missing or added at the end shifts the tag, and the last two have a valid length but a wrong
// version or a tag that doesn't match.
TEST_F(DataProtectionTest, TruncatedEmptyAndForeignDataAnswerNothing) {
  const QByteArray sealed = protection.protect("token");
  const QByteArray inputs[] = {
      QByteArray(),
      QByteArray(1, '\x01'),
      sealed.left(kOverhead - 1),
      sealed.left(sealed.size() - 1),
      sealed + QByteArray("x"),
      QByteArray("plain text that was never sealed"),
      QByteArray(kOverhead, '\0'),
      QByteArray(kOverhead, '\x01'),
  };
  for (const QByteArray& input : inputs) {
    EXPECT_EQ(protection.unprotect(input), std::nullopt) << input.toHex().toStdString();
  }
}

// Two separate refusals: first the other folder has no key file at all, then it has one of its own
// that doesn't fit.
TEST_F(DataProtectionTest, BlobFromAnotherKeyCannotBeOpened) {
  const QByteArray sealed = protection.protect("token of another user");
  QTemporaryDir otherFolder;
  const DataProtection otherUser(otherFolder.path());
  EXPECT_EQ(otherUser.unprotect(sealed), std::nullopt) << "no key yet";
  otherUser.protect("makes a key");
  EXPECT_EQ(otherUser.unprotect(sealed), std::nullopt) << "a different key";
}

// Version and length are right, so the blob isn't turned away for its form, and still no key may
// appear.
TEST_F(DataProtectionTest, OpeningNeverCreatesAKey) {
  QByteArray looksSealed(kOverhead + 4, '\0');
  looksSealed[0] = 0x01;
  EXPECT_EQ(protection.unprotect(looksSealed), std::nullopt);
  EXPECT_FALSE(QFile::exists(keyFile()));
}

// Opening a blob also narrows the key file from 0644 back to 0600.
TEST_F(DataProtectionTest, WidenedKeyFileIsMadePrivateAgain) {
  const QByteArray sealed = protection.protect("token");
  ASSERT_TRUE(QFile::setPermissions(
      keyFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
  EXPECT_EQ(protection.unprotect(sealed), QByteArray("token"));
  EXPECT_EQ(modeOf(keyFile()), mode_t(0600));
}

TEST_F(DataProtectionTest, BrokenKeyFileIsReplacedAndItsBlobsStayClosed) {
  const QByteArray sealed = protection.protect("token");
  {
    // The inner scope closes the file, so the five bytes are on disk before the key is read again.
    QFile file(keyFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("short");
  }
  EXPECT_EQ(protection.unprotect(sealed), std::nullopt);
  // Sealing writes a new 32-byte key over the broken one; the old key is gone, so the first blob
  // can't be opened any more.
  const QByteArray resealed = protection.protect("new token");
  ASSERT_FALSE(resealed.isEmpty());
  EXPECT_EQ(QFile(keyFile()).size(), 32);
  EXPECT_EQ(modeOf(keyFile()), mode_t(0600));
  EXPECT_EQ(protection.unprotect(resealed), QByteArray("new token"));
}

TEST_F(DataProtectionTest, KeyThatCannotBeCreatedMakesProtectFailVisibly) {
  QFile blocker(support.path() + QStringLiteral("/keys"));  // a file where the key folder belongs
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // Empty can only mean failure, since even an empty secret seals to 29 bytes.
  EXPECT_TRUE(protection.protect("token").isEmpty());
}

}  // namespace
