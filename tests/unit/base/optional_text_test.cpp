#include "base/optional_text.h"
#include "base/text_pool.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// None, an empty text and a text stay three different values, as they are for
// std::optional<QString>, through every way in and out.
TEST(OptionalTextTest, ReadsAndComparesAsAnOptionalText) {
  const std::optional<QString> values[] = {std::nullopt, QString(""), QString(), QStringLiteral("Counter PC"),
                                           QStringLiteral("Čaj ☕ 𝄞")};
  for (const auto& a : values) {
    SCOPED_TRACE(a ? a->toStdString() : std::string("<none>"));
    const OptionalText text(a);
    EXPECT_EQ(text.has_value(), a.has_value());
    EXPECT_EQ(text.toOptional(), a);
    EXPECT_EQ(text.value_or(QStringLiteral("fallback")), a.value_or(QStringLiteral("fallback")));
    if (a) {
      EXPECT_EQ(*text, *a);
    }
    for (const auto& b : values) {
      EXPECT_EQ(text == OptionalText(b), a == b);
      EXPECT_EQ(text == b, a == b);
    }
    EXPECT_EQ(text == std::nullopt, !a);
  }
  EXPECT_THROW(OptionalText().value(), std::bad_optional_access);
}

TEST(OptionalTextTest, CopiesShareOneTextAndAChangeLeavesTheOthers) {
  OptionalText first(QStringLiteral("device-7f3a9c21-counter"));
  const OptionalText copy = first;
  EXPECT_EQ(&*copy, &*first);
  first = QStringLiteral("device-1b88e0d4-office");
  EXPECT_EQ(*copy, QStringLiteral("device-7f3a9c21-counter"));
  first.reset();
  EXPECT_FALSE(first.has_value());
  EXPECT_EQ(*copy, QStringLiteral("device-7f3a9c21-counter"));
}

TEST(OptionalTextTest, APoolGivesARecurringTextAsOneSharedNode) {
  TextPool pool;
  const OptionalText first = pool.optionalText("Counter PC");
  const OptionalText again = pool.optionalText("Counter PC");
  EXPECT_EQ(&*again, &*first);
  // The plain text of the same bytes shares its characters with it.
  EXPECT_EQ(pool.text("Counter PC").constData(), first->constData());
  // An empty text is a text, not none.
  const OptionalText empty = pool.optionalText(QByteArrayView(""));
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->isEmpty());
}

}  // namespace
