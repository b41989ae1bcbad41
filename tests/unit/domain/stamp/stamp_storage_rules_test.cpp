// Names and forms of a stored stamp, and which objects a save's clean-up may take.

#include "domain/stamp_storage_rules.h"

#include <gtest/gtest.h>

TEST(StampStorageRules, ExtensionAndContentTypeFromTheFileName) {
  struct Case {
    const char* fileName;
    const char* extension;
    const char* contentType;
  };
  const Case cases[] = {
      {"LOGO.PNG", "png", "image/png"},      {"sign.jpeg", "jpeg", "image/jpeg"},
      {"sign.JPG", "jpg", "image/jpeg"},     {"scan.bmp", "png", "image/png"},
      {"no-dot", "png", "image/png"},        {"my.photo.JpEg", "jpeg", "image/jpeg"},
      {"trailing.", "png", "image/png"},     {".jpg", "jpg", "image/jpeg"},
  };
  for (const Case& c : cases) {
    const QString extension = StampStorage::imageExtension(QString::fromUtf8(c.fileName));
    EXPECT_EQ(extension, c.extension) << c.fileName;
    EXPECT_EQ(StampStorage::contentType(extension), c.contentType) << c.fileName;
  }
}

TEST(StampStorageRules, DataUrlAndObjectPath) {
  EXPECT_EQ(StampStorage::dataUrl(QStringLiteral("image/png"), QByteArray("ab")), "data:image/png;base64,YWI=");
  const QString path = StampStorage::objectPath(QStringLiteral("owner-1"), 1765860000123, 0x7ffffffe, "jpg");
  EXPECT_EQ(path, "owner-1/stamps/stamp_1765860000123_7ffffffe.jpg");
  EXPECT_EQ(StampStorage::objectPath(QStringLiteral("u"), 5, 0, "png"), "u/stamps/stamp_5_0.png");
  EXPECT_EQ(StampStorage::uploadMillis(QStringLiteral("stamp_1765860000123_7ffffffe.jpg")), 1765860000123);
}

// A clean-up started by one save may still be running when a later save lands: it must take only
// what is older than its own object, never the later save's.
TEST(StampStorageRules, CleanUpTakesOnlyOlderObjects) {
  const QString newPath = QStringLiteral("o/stamps/stamp_2000_a.png");
  const QStringList listed = {
      QStringLiteral("stamp_1000_ff.png"),   // older: taken
      QStringLiteral("stamp_1999_1.jpeg"),   // older: taken
      QStringLiteral("stamp_2000_a.png"),    // its own object
      QStringLiteral("stamp_2000_b.png"),    // the same millisecond: order unknown, kept
      QStringLiteral("stamp_3000_1.png"),    // a later save's: kept
      QStringLiteral("stamp_999_zz.png"),    // not a name of ours: kept
      QStringLiteral("notes.txt"),           // not a stamp: kept
      QStringLiteral(""),                    // a blank entry: kept
  };
  EXPECT_EQ(StampStorage::olderObjectPaths(QStringLiteral("o"), newPath, listed),
            QStringList({QStringLiteral("o/stamps/stamp_1000_ff.png"), QStringLiteral("o/stamps/stamp_1999_1.jpeg")}));
  // A new path that carries no time removes nothing.
  EXPECT_TRUE(StampStorage::olderObjectPaths(QStringLiteral("o"), QStringLiteral("o/stamps/x.png"), listed).isEmpty());
}
