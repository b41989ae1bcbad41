#include "base/text_pool.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

QByteArray utf8(const char* text) { return QByteArray(text); }

TEST(TextPoolTest, ATextMetAgainIsTheSameSharedString) {
  TextPool pool;
  const char* texts[] = {"Counter PC", "Čaj ☕ 𝄞", "staff-user-0001", "a", "Counter PCs", "Counter P"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    const QString first = pool.text(utf8(text));
    const QString again = pool.text(utf8(text));
    EXPECT_EQ(first, QString::fromUtf8(text));
    EXPECT_EQ(again.constData(), first.constData());
  }
  // Texts that differ only in length or in one character are never taken for each other.
  EXPECT_EQ(pool.text(utf8("Counter PCs")), QStringLiteral("Counter PCs"));
  EXPECT_EQ(pool.text(utf8("Counter P")), QStringLiteral("Counter P"));
  EXPECT_EQ(pool.text(utf8("Čaj ☕ 𝄟")), QString::fromUtf8("Čaj ☕ 𝄟"));
}

TEST(TextPoolTest, AnEmptyTextIsNullAsADecodedValueGivesIt) {
  TextPool pool;
  EXPECT_TRUE(pool.text(QByteArrayView()).isNull());
}

TEST(TextPoolTest, ManyDifferentTextsAllComeBackRightWhenSlotsAreTakenOver) {
  TextPool pool;
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < 200000; i += 7) {
      const QByteArray text = QByteArray::number(i) + "-key";
      ASSERT_EQ(pool.text(text), QString::fromLatin1(text));
    }
}

TEST(TextPoolTest, TextsThatKeepComingBackStaySharedThroughARunOfTextsMetOnce) {
  TextPool pool;
  pool.expect(20020);  // as a load of that many rows makes room
  QList<QString> kept;
  for (int name = 0; name < 20; ++name) {
    const QByteArray text = "device-" + QByteArray::number(name) + "-counter";
    kept << pool.text(text);
    for (int again = 0; again < 3; ++again) pool.text(text);
  }
  // Keys: each met once, as the ids of a long list of records.
  for (int key = 0; key < 20000; ++key) {
    const QByteArray text = "sale-" + QByteArray::number(key);
    ASSERT_EQ(pool.text(text), QString::fromLatin1(text));
  }
  for (int name = 0; name < 20; ++name) {
    SCOPED_TRACE(name);
    const QString again = pool.text("device-" + QByteArray::number(name) + "-counter");
    EXPECT_EQ(again.constData(), kept[name].constData());
  }
}

// A released pool holds no text (the records own theirs) and shares again from then on.
TEST(TextPoolTest, AReleasedPoolForgetsItsTextsAndSharesAfresh) {
  TextPool pool;
  const QString before = pool.text("Counter PC");
  for (int again = 0; again < 3; ++again) pool.text("Counter PC");
  pool.expect(5000);  // more slots: the text kept moves to its place among them
  for (int key = 0; key < 5000; ++key) pool.text("sale-" + QByteArray::number(key));
  EXPECT_EQ(pool.text("Counter PC").constData(), before.constData());
  pool.release();
  const QString after = pool.text("Counter PC");
  EXPECT_EQ(after, before);
  EXPECT_NE(after.constData(), before.constData());
  EXPECT_EQ(pool.text("Counter PC").constData(), after.constData());
}

}  // namespace
