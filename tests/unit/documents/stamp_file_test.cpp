// A picked stamp file is decoded, refused when it is no picture or too large, kept at most 1024
// pixels on its longer side and encoded afresh.

#include "base/errors.h"
#include "documents/stamp_file.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

namespace {

QByteArray encodedPicture(const QImage& picture, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, format);
  return bytes;
}

QImage filled(int width, int height, QImage::Format format, QColor colour) {
  QImage picture(width, height, format);
  picture.fill(colour);
  return picture;
}

}  // namespace

TEST(StampFile, PicturesAreScaledAndEncodedAfresh) {
  struct Case {
    const char* name;
    QByteArray bytes;
    QString fileName;
    QString extension;
    const char* storedFormat;
    QSize storedSize;
    bool transparent;
  };
  const QImage wide = filled(3000, 1500, QImage::Format_RGB32, Qt::red);
  const QImage tall = filled(300, 2048, QImage::Format_RGB32, Qt::blue);
  const QImage clear = filled(200, 100, QImage::Format_ARGB32, Qt::transparent);
  const QImage small = filled(64, 48, QImage::Format_RGB32, Qt::green);
  const Case cases[] = {
      {"a wide PNG", encodedPicture(wide, "PNG"), "LOGO.PNG", "png", "png", QSize(1024, 512), false},
      {"a tall JPEG", encodedPicture(tall, "JPEG"), "sign.jpeg", "jpeg", "jpeg", QSize(150, 1024), false},
      {"a small JPG", encodedPicture(small, "JPEG"), "sign.JPG", "jpg", "jpeg", QSize(64, 48), false},
      {"a bitmap", encodedPicture(small, "BMP"), "scan.bmp", "png", "png", QSize(64, 48), false},
      // A transparent picture named as a JPEG keeps its transparency: stored as PNG.
      {"a transparent PNG named .jpg", encodedPicture(clear, "PNG"), "clear.jpg", "png", "png", QSize(200, 100), true},
      // A JPEG named as a PNG is read for what it is and stored as a PNG.
      {"a JPEG named .png", encodedPicture(small, "JPEG"), "photo.png", "png", "png", QSize(64, 48), false},
  };
  for (const Case& c : cases) {
    const PreparedStamp prepared = prepareStampFile(c.bytes, c.fileName);
    EXPECT_EQ(prepared.extension, c.extension) << c.name;
    QImage stored;
    ASSERT_TRUE(stored.loadFromData(prepared.bytes, c.storedFormat)) << c.name;
    EXPECT_EQ(stored.size(), c.storedSize) << c.name;
    EXPECT_EQ(stored.pixelColor(0, 0).alpha() == 0, c.transparent) << c.name;
  }
}

TEST(StampFile, UnusableFilesAreRefusedWithTheirReason) {
  // A 1-bit picture of 50 megapixels is a small file that would expand into hundreds of MB.
  QImage huge(10000, 5000, QImage::Format_Mono);
  huge.fill(0);
  const QByteArray tooManyPixels = encodedPicture(huge, "PNG");
  ASSERT_LT(tooManyPixels.size(), kMaxStampFileBytes);
  QByteArray tooLarge = encodedPicture(filled(8, 8, QImage::Format_RGB32, Qt::red), "PNG");
  tooLarge.append(QByteArray(kMaxStampFileBytes, '\0'));
  struct Case {
    const char* name;
    QByteArray bytes;
    QString message;
  };
  const Case cases[] = {
      {"text named .png", QByteArray("not a picture at all"), "The file is not a picture that can be read."},
      {"an empty file", QByteArray(), "The file is not a picture that can be read."},
      {"a cut PNG", encodedPicture(filled(64, 64, QImage::Format_RGB32, Qt::red), "PNG").left(40),
       "The file is not a picture that can be read."},
      {"a file over 10 MB", tooLarge, "The picture is larger than 10 MB."},
      {"50 megapixels", tooManyPixels, "The picture is too large: choose one of at most 40 megapixels."},
  };
  for (const Case& c : cases) {
    try {
      prepareStampFile(c.bytes, QStringLiteral("stamp.png"));
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const ArgumentError& error) {
      EXPECT_EQ(error.message(), c.message) << c.name;
    }
  }
}
