/*
 * Exercises the app lock's cryptography from the bare key derivation up to stored verifiers and
 * recovery codes. The derivation is checked against known vectors, then through the worker's item,
 * whose result has to equal the legacy hash of 1234. The verification tests start from that same
 * hash and salt, so a broken derivation shows up in them as well. Asynchronous calls go through
 * runTask, which hands their answer back to the test, and the timer test relies on the event loop
 * running meanwhile.
 */
#include "access/app_lock_crypto.h"
#include "async/awaiters.h"
#include "base/errors.h"
#include "common/run_task.h"
#include "unit/access/legacy_lock_verifier.h"

#include <QSet>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The four fields belong together: the hash matches 1234 only with this salt and 20000 iterations,
// the same inputs the work item test uses.
AppLockVerifier legacyVerifier() { return AppLockVerifier{kLegacyHashOf1234, kZeroSalt, "pbkdf2-hmac-sha256", 20000}; }

// An exception from the check comes out of runTask unchanged in type; the damaged salt case relies
// on that.
bool verifies(AppLockVerifier stored, const QString& secret) { return runTask(AppLockCrypto::verify(stored, secret)); }

// Published PBKDF2-HMAC-SHA256 vectors (RFC 7914 section 11 and the widely used set derived from
// RFC 6070's inputs), and one with a UTF-8 password and binary salt from Python's hashlib.
TEST(AppLockKeyDerivation, MatchesPublishedVectors) {
  struct Case {
    QByteArray password;
    QByteArray salt;
    int iterations;
    int keyLength;
    const char* hex;
  };
  // The salt becomes the bytes 0 to 31. Its first byte is zero, so code that took it for a
  // null-terminated string would see an empty salt.
  QByteArray counting(32, '\0');
  for (int i = 0; i < 32; ++i) counting[i] = char(i);
  // SHA-256 yields 32 bytes per block, so the lengths 40 and 64 also cover joining blocks: 40
  // takes one whole block and 8 bytes of a second, 64 takes two.
  const Case cases[] = {
      {"password", "salt", 1, 32, "1205e6fc161dddfb14f8287977a37bcd63783cab6d92f937beb974ae29ac28af"},
      {"password", "salt", 4096, 32, "c5e99f135ad1f1ab1a7a8b1647f2e6c444cbc2788dc83cdd2b05aa5405d79f43"},
      {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 40,
       "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9"},
      {"passwd", "salt", 1, 64,
       "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc49ca9cccf179b645991664b39d77ef317c71b845b1e30bd"
       "5"
       "09112041d3a19783"},
      {QString::fromUtf8("pässwörd").toUtf8(), counting, 3, 32,
       "2ec7009ff4d2237d7a29bcebc351e827ba8ebbe2fb3c8c138df1a27d2d8601fa"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.password.toStdString());
    EXPECT_EQ(pbkdf2HmacSha256(c.password, c.salt, c.iterations, c.keyLength).toHex(), QByteArray(c.hex));
  }
}

TEST(AppLockKeyDerivation, RefusesCountsAndLengthsBelowOne) {
  EXPECT_THROW(pbkdf2HmacSha256("pw", "salt", 0, 32), ArgumentError);
  EXPECT_THROW(pbkdf2HmacSha256("pw", "salt", -5, 32), ArgumentError);
  EXPECT_THROW(pbkdf2HmacSha256("pw", "salt", 1, 0), ArgumentError);
  // EXPECT_THROW checks only the type, so the message needs its own catch. The same call is
  // already expected to throw above, which covers the path where nothing is caught.
  try {
    pbkdf2HmacSha256("pw", "salt", 0, 32);
  } catch (const ArgumentError& error) {
    EXPECT_EQ(error.message(), "iterations: Must be positive");
  }
}

// The worker's item: the secret as UTF-8, the salt from Base64, the answer in Base64; anything
// malformed fails instead of deriving a key from a default.
TEST(AppLockKeyDerivation, WorkItemDerivesOrFails) {
  const QVariantMap job{
      {"secret", QStringLiteral("1234")}, {"salt", kZeroSalt}, {"iterations", 20000}, {"keyBytes", 32}};
  EXPECT_EQ(deriveKeyBase64ForCompute(job), kLegacyHashOf1234);

  struct Case {
    const char* name;
    QVariantMap job;
  };
  // Each entry spoils one member and leaves the others usable. QVariant could convert the text
  // "20000" to a number and the bytes to a string, so these cases demand the right type, not
  // merely a convertible one.
  const Case broken[] = {
      {"no secret", QVariantMap{{"salt", kZeroSalt}, {"iterations", 1}, {"keyBytes", 32}}},
      {"iterations as text",
       QVariantMap{{"secret", "1"}, {"salt", kZeroSalt}, {"iterations", "20000"}, {"keyBytes", 32}}},
      {"secret as bytes",
       QVariantMap{{"secret", QByteArray("1")}, {"salt", kZeroSalt}, {"iterations", 1}, {"keyBytes", 32}}},
      {"salt not Base64", QVariantMap{{"secret", "1"}, {"salt", "not base64!"}, {"iterations", 1}, {"keyBytes", 32}}},
      {"no key length", QVariantMap{{"secret", "1"}, {"salt", kZeroSalt}, {"iterations", 1}}},
  };
  for (const Case& c : broken) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(deriveKeyBase64ForCompute(c.job), ArgumentError);
  }
}

TEST(AppLockVerification, ComparesDecodedBytesOnly) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  const Case cases[] = {
      {"AAECAw==", "AAECAw==", true},
      {"AAECAw==", "AAECBA==", false},  // last byte differs
      {"AAECAw==", "AAEC", false},      // a prefix: lengths differ
      {"AAEC", "AAECAA==", false},      // the longer one's extra byte is a zero
      {"", "", true},
      {"AAECAw==", "AAEC*w==", false},  // not Base64
      {"!!!!", "!!!!", false},          // equal texts, but not Base64
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    // Equal texts are not enough: a text that does not decode is unequal even to itself, so a
    // damaged hash cannot count as a match.
    EXPECT_EQ(AppLockCrypto::constantTimeEqualsBase64(c.a, c.b), c.equal);
  }
}

TEST(AppLockVerification, ChecksWithTheStoredCountAndRefusesUnusableVerifiers) {
  EXPECT_TRUE(verifies(legacyVerifier(), "1234"));
  EXPECT_FALSE(verifies(legacyVerifier(), "1235"));
  EXPECT_FALSE(verifies(legacyVerifier(), " 1234")) << "secrets are compared as given";

  struct Case {
    const char* name;
    AppLockVerifier verifier;
  };
  const AppLockVerifier v = legacyVerifier();
  // Every entry changes one field and is tried with the right secret, so the refusal comes from
  // that field. 20001 is a usable count but derives another key, which shows that the stored count
  // is really applied.
  const Case unusable[] = {
      {"count 0", {v.hash, v.salt, v.kdf, 0}},
      {"negative count", {v.hash, v.salt, v.kdf, -1}},
      {"other count", {v.hash, v.salt, v.kdf, 20001}},
      {"blank hash", {"  ", v.salt, v.kdf, 20000}},
      {"blank salt", {v.hash, " ", v.kdf, 20000}},
      {"unknown derivation", {v.hash, v.salt, "scrypt", 20000}},
      {"hash not Base64", {"GKNnUDyb*MI4k", v.salt, v.kdf, 20000}},
  };
  for (const Case& c : unusable) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(verifies(c.verifier, "1234"));
  }
  AppLockVerifier badSalt = v;
  // This salt is not blank, so it gets past the refusal that the " " salt meets and fails in
  // decoding instead.
  badSalt.salt = "###";
  EXPECT_THROW(verifies(badSalt, "1234"), ArgumentError) << "a damaged salt is an error, not a wrong secret";
}

TEST(AppLockVerification, NewVerifiersHaveFreshSaltsAndVerify) {
  // Both calls take the same secret and count, so only the salts can make the hashes differ.
  const AppLockVerifier first = runTask(AppLockCrypto::createVerifier("7", 500));
  const AppLockVerifier second = runTask(AppLockCrypto::createVerifier("7", 500));
  EXPECT_NE(first.salt, second.salt);
  EXPECT_NE(first.hash, second.hash);
  for (const AppLockVerifier& verifier : {first, second}) {
    // Sizes are taken after decoding: 32 bytes are 44 characters of Base64 text.
    EXPECT_EQ(QByteArray::fromBase64(verifier.salt.toLatin1()).size(), 32);
    EXPECT_EQ(QByteArray::fromBase64(verifier.hash.toLatin1()).size(), 32);
    EXPECT_EQ(verifier.kdf, "pbkdf2-hmac-sha256");
    EXPECT_EQ(verifier.iterations, 500);
    // This succeeds only if the check uses the 500 stored in the verifier and not the much higher
    // default.
    EXPECT_TRUE(verifies(verifier, "7"));
    EXPECT_FALSE(verifies(verifier, "8"));
  }
}

// New verifiers default to a count the backend accepts and an offline guess finds expensive.
TEST(AppLockVerification, NewVerifiersUseAtLeast600000IterationsByDefault) {
  EXPECT_GE(AppLockCrypto::kNewVerifierIterations, 600000);
}

// While a key is derived the UI thread's event loop keeps running: a timer started before the
// check fires before the check answers.
TEST(AppLockVerification, DerivesOffTheUiThread) {
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
  // A zero interval fires whenever the event loop gets a turn, so ticks stays 0 if the derivation
  // blocks this thread.
  timer.start(0);
  // The lambda needs a name that outlives the run: its captures live in the closure, not in the
  // coroutine's frame.
  const auto check = [&ticks]() -> Task<int> {
    AppLockVerifier stored = legacyVerifier();
    const bool right = co_await AppLockCrypto::verify(std::move(stored), "1234");
    EXPECT_TRUE(right);
    co_return ticks;
  };
  EXPECT_GT(runTask(check()), 0);
}

TEST(AppLockRecoveryCode, EightCharactersOfTheUnambiguousAlphabet) {
  QSet<QString> codes;
  for (int i = 0; i < 200; ++i) {
    const QString code = AppLockCrypto::generateRecoveryCode();
    ASSERT_EQ(code.size(), 8);
    for (const QChar c : code) {
      EXPECT_TRUE(AppLockCrypto::kRecoveryAlphabet.contains(c)) << code.toStdString();
      // Checked apart from the alphabet, because the line above would still pass if the alphabet
      // itself contained one of these characters.
      EXPECT_FALSE(QStringLiteral("IO01").contains(c)) << code.toStdString();
    }
    codes.insert(code);
  }
  // Of 200 codes up to four may be repeats: 196 distinct ones pass, 195 fail.
  EXPECT_GT(codes.size(), 195) << "codes repeat: the draws are not independent";
}

}  // namespace
