#include "base/compact_id.h"
#include "base/compact_id_hash.h"

#include <QString>
#include <gtest/gtest.h>
#include <utility>

namespace {

// Texts on both sides of what is kept in place: empty, 22 and 23 ASCII characters, a uuid in
// lower and in upper case, uuid-like texts that are not one (mixed case, a digit where a dash
// goes, one character short), 39 ASCII characters, non-ASCII text.
const char* const kTexts[] = {"",
                              "m1",
                              "mvmt-0000-4000-8000-00",
                              "mvmt-0000-4000-8000-001",
                              "0b8f6c1e-2d4a-4c7b-9e3f-5a6d7c8b9e0f",
                              "0B8F6C1E-2D4A-4C7B-9E3F-5A6D7C8B9E0F",
                              "0b8f6c1e-2d4a-4c7b-9e3f-5a6d7c8b9e0F",
                              "0b8f6c1e-2d4a-4c7b-9e3f05a6d7c8b9e0f",
                              "0b8f6c1e-2d4a-4c7b-9e3f-5a6d7c8b9e0",
                              "00000000-0000-4000-8000-000000000001",
                              "mvmt-0000-4000-8000-000000000001-abcdef",
                              "Čaj-☕-𝄞"};

TEST(CompactIdTest, EveryTextComesBackAsItWasFromEitherForm) {
  for (const char* text : kTexts) {
    SCOPED_TRACE(text);
    const QString expected = QString::fromUtf8(text);
    const CompactId fromText(expected);
    const CompactId fromBytes = CompactId::fromUtf8(QByteArrayView(text));
    EXPECT_EQ(fromText.toString(), expected);
    EXPECT_EQ(fromBytes.toString(), expected);
    EXPECT_EQ(fromText.size(), expected.size());
    EXPECT_EQ(fromText.isEmpty(), expected.isEmpty());
    EXPECT_TRUE(fromText == fromBytes);
    EXPECT_EQ(qHash(fromText, 7), qHash(fromBytes, 7)) << "equal ids are one key of a hash";
    EXPECT_TRUE(fromText == expected);
    EXPECT_TRUE(expected == fromText);
  }
}

TEST(CompactIdTest, TextsThatDifferInLengthOrOneCharacterDiffer) {
  for (const char* a : kTexts)
    for (const char* b : kTexts) {
      SCOPED_TRACE(QStringLiteral("%1 / %2").arg(QString::fromUtf8(a), QString::fromUtf8(b)).toStdString());
      EXPECT_EQ(CompactId(a) == CompactId(b), qstrcmp(a, b) == 0);
      EXPECT_EQ(CompactId(a) == QString::fromUtf8(b), qstrcmp(a, b) == 0);
    }
}

TEST(CompactIdTest, CopiesAndMovesKeepTheTextAndLeaveTheSourceUsable) {
  for (const char* text : kTexts) {
    SCOPED_TRACE(text);
    CompactId original(text);
    CompactId copy(original);
    CompactId assigned;
    assigned = copy;
    CompactId moved(std::move(copy));
    CompactId moveAssigned("something else entirely, longer than forty characters");
    static_assert(sizeof(CompactId) == 24);
    moveAssigned = std::move(assigned);
    for (const CompactId* id : {&original, &moved, &moveAssigned}) EXPECT_EQ(id->toString(), QString::fromUtf8(text));
    // A moved-from id is empty and can take a new text.
    EXPECT_TRUE(copy.isEmpty());
    copy = original;
    EXPECT_TRUE(copy == original);
    original.clear();
    EXPECT_TRUE(original.isEmpty());
    EXPECT_EQ(copy.toString(), QString::fromUtf8(text));
  }
}

}  // namespace
