/*
 * Checks the path that gets Urdu text into a document as a picture: containsUrdu decides which
 * texts need it, and textToPng paints them. The PNG bytes are decoded again and their pixels are
 * examined, because a blank picture would also decode without error. The same painter supplies a
 * small PNG for the data URL checks of StampLoader.
 */
#include "remote/stamp_loader.h"
#include "documents/urdu_text.h"

#include <QImage>
#include <gtest/gtest.h>

TEST(UrduText, WhichTextsArePrintedAsPictures) {
  struct Case {
    QString text;
    bool urdu;
  };
  const QList<Case> cases = {
      {QString(), false},
      {QStringLiteral("Cotton yarn 40s"), false},
      {QStringLiteral("Cotton ") + QString(QChar(0x06A9)) + QChar(0x067E), true},  // a Latin name with an Urdu word
      {QString(QChar(0x06F5)), true},                                              // extended Arabic-Indic digit
      {QString(QChar(0x200F)), false},                                             // a right-to-left mark alone
      {QString(QChar(0xFB50)), true},
      {QString(QChar(0xFEFF)), true},
      {QString(QChar(0x05FF)) + QChar(0x0780), false},  // just outside two ranges
      {QString::fromUcs4(U"\U0001F600"), false},        // a surrogate pair outside the ranges
      {QString(QChar(0xD83D)), false},                  // a lone high surrogate counts as itself
  };
  for (const Case& c : cases) EXPECT_EQ(containsUrdu(c.text), c.urdu) << c.text.toStdString();
}

// Size 33 is the least height expected of a normal picture, and the name must come out wider than
// that.
TEST(UrduText, PictureHoldsInkOnTransparency) {
  const QString name = QString::fromUtf8("\u0627\u062d\u0645\u062f \u0679\u0631\u06cc\u0688\u0631\u0632");
  const QImage image = QImage::fromData(textToPng(name, {QStringLiteral("Nafees Web Naskh")}, 33));
  ASSERT_FALSE(image.isNull());
  EXPECT_GT(image.width(), 33);
  EXPECT_GE(image.height(), 33);
  // The corner lies outside the letters, so it shows whether the background stayed transparent.
  EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
  int ink = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ink += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
  // At least one pixel in fifty must be more than half opaque, which an empty canvas or a few
  // stray dots would not reach.
  EXPECT_GT(ink, image.width() * image.height() / 50) << "the Urdu text was not painted";

  // A text far wider than 4096 pixels is drawn smaller, not cut: its last word still shows.
  const QString longText = QString(name + QLatin1Char(' ')).repeated(60) + QStringLiteral("END");
  const QImage wide = QImage::fromData(textToPng(longText, {QStringLiteral("Nafees Web Naskh")}, 33));
  ASSERT_EQ(wide.width(), 4096);
  EXPECT_LT(wide.height(), 33);
  bool endInked = false;
  // Only the last 30 columns are searched, where the closing END has to be; a picture cut at 4096
  // would show other letters or nothing there.
  for (int y = 0; y < wide.height() && !endInked; ++y)
    for (int x = wide.width() - 30; x < wide.width() && !endInked; ++x) endInked = qAlpha(wide.pixel(x, y)) > 128;
  EXPECT_TRUE(endInked);

  // An empty text still gives a readable picture, one pixel wide. The height is compared with
  // itself, so only the width is fixed; a failed decode has width 0 and fails.
  const QImage empty = QImage::fromData(textToPng(QString(), {}, 33));
  EXPECT_EQ(empty.size(), QSize(1, empty.height()));
}

TEST(StampLoader, DataUrls) {
  const QByteArray png = textToPng(QStringLiteral("stamp"), {}, 20);
  const QString base64 = QString::fromLatin1(png.toBase64());
  // The URL-safe alphabet writes - and _ where plain base64 has + and /, and both spellings must
  // give the same bytes.
  const QString urlSafe = QString::fromLatin1(png.toBase64(QByteArray::Base64UrlEncoding));
  EXPECT_EQ(StampLoader::decodeDataUrl(QStringLiteral("data:image/png;base64,") + base64), png);
  EXPECT_EQ(StampLoader::decodeDataUrl(QStringLiteral("data:image/png;base64,") + urlSafe), png);
  // A header with nothing after the comma is no image, so the result is nullopt and not an empty
  // array.
  EXPECT_EQ(StampLoader::decodeDataUrl(QStringLiteral("data:image/png;base64,")), std::nullopt);
  EXPECT_EQ(StampLoader::decodeDataUrl(QStringLiteral("data:no comma at all")), std::nullopt);
}
