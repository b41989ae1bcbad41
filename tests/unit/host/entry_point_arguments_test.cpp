/*
 * Pins down how command-line text becomes the UTF-8 argument list that the application receives.
 * Tables of texts go through the UTF-16 conversion and the UTF-8 validity check, and small argv
 * arrays go through the list builder. Ill-formed text becomes an empty string as a whole and is
 * never partly converted, so a bad argument keeps its place in the list.
 */
#include "entry_point_arguments.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct Utf16Case {
  const char* name;
  std::u16string text;
  std::string utf8;
};

TEST(Utf16ToUtf8, ConvertsWellFormedTextsAndEmptiesIllFormedOnes) {
  const Utf16Case cases[] = {
      {"empty", u"", ""},
      {"ascii", u"one", "one"},
      {"two-byte", u"caf\u00e9", "caf\xc3\xa9"},
      {"three-byte urdu", u"\u0627\u0631\u062f\u0648", "\xd8\xa7\xd8\xb1\xd8\xaf\xd9\x88"},
      {"surrogate pair", u"a\U0001F600b",
       "a\xf0\x9f\x98\x80"
       "b"},
      {"largest code point", u"\U0010FFFF", "\xf4\x8f\xbf\xbf"},
      {"lone high surrogate", std::u16string(u"ab") + char16_t(0xD800), ""},
      {"lone low surrogate", std::u16string(u"a") + char16_t(0xDC00) + u"b", ""},
      {"reversed pair", std::u16string{char16_t(0xDE00), char16_t(0xD83D)}, ""},
      {"high surrogate then letter", std::u16string{char16_t(0xD83D), u'x'}, ""},
  };
  for (const Utf16Case& c : cases) {
    EXPECT_EQ(utf16ToUtf8(std::u16string_view(c.text)), c.utf8) << c.name;
  }
}

TEST(Utf16ToUtf8, AbsentTextGivesEmptyText) {
  // The typed null selects the pointer form, where null has to mean empty text.
  EXPECT_EQ(utf16ToUtf8(static_cast<const char16_t*>(nullptr)), "");
  EXPECT_EQ(utf16ToUtf8(u"two"), "two");
}

TEST(IsWellFormedUtf8, AcceptsValidAndRejectsMalformedSequences) {
  const std::pair<std::string, bool> cases[] = {
      {"", true},
      {"plain", true},
      {"caf\xc3\xa9", true},
      {"\xe2\x82\xac", true},       // euro sign
      {"\xf0\x9f\x98\x80", true},   // emoji
      {"\xf4\x8f\xbf\xbf", true},   // U+10FFFF
      {"\xff", false},              // never valid
      {"\xc3", false},              // truncated
      {"\xc0\xaf", false},          // overlong '/'
      {"\xe0\x80\xaf", false},      // overlong
      {"\xed\xa0\x80", false},      // encoded surrogate
      {"\xf4\x90\x80\x80", false},  // past U+10FFFF
      {"\xe2\x28\xa1", false},      // bad continuation
      {"a\x80"
       "b",
       false},  // stray continuation
  };
  // PrintToString escapes the bytes, which keeps a failure message readable for sequences that are
  // not valid text.
  for (const auto& [text, valid] : cases) EXPECT_EQ(isWellFormedUtf8(text), valid) << testing::PrintToString(text);
}

TEST(EntryPointArguments, DropsTheProgramNameAndKeepsTheRestInOrder) {
  const char* withTwo[] = {"/opt/merovane/merovane", "one", "two"};
  EXPECT_EQ(entryPointArguments(3, withTwo), (std::vector<std::string>{"one", "two"}));

  const char* none[] = {"merovane"};
  EXPECT_TRUE(entryPointArguments(1, none).empty());
  // With a count of 0 there is no program name to skip, and the null array must not be read.
  EXPECT_TRUE(entryPointArguments(0, nullptr).empty());

  // Four entries give three results: the empty argument stays an element of its own.
  const char* spacesAndEmpty[] = {"merovane", "two words", "", "caf\xc3\xa9"};
  EXPECT_EQ(entryPointArguments(4, spacesAndEmpty), (std::vector<std::string>{"two words", "", "caf\xc3\xa9"}));
}

TEST(EntryPointArguments, IllFormedArgumentBecomesEmptyAndLeavesTheOthers) {
  const char* argv[] = {"merovane", "one", "bad\xff", "three"};
  EXPECT_EQ(entryPointArguments(4, argv), (std::vector<std::string>{"one", "", "three"}));
}

}  // namespace
