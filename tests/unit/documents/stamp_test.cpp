/*
 * Checks stamps at three levels: the layout rules and grunge seed worked out from a design, the
 * fitting of text to a width, and the pixels of the finished PNG. The first two levels need no
 * picture and compare plain values. The last decodes the PNG and samples places worked out from
 * the stamp's geometry on a canvas of 1024 by 1024, with centre and radius both 512.
 */
#include "base/errors.h"
#include "document_test_support.h"
#include "documents/stamp_painter.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace document_test;

TEST(StampDesign, LayoutRules) {
  const QString arabicLetter(QChar(0x0628));
  struct Case {
    const char* name;
    StampDesign design;
    QString center;
    bool centerIsDefault;
    StampSlot top;
    bool bothArcsEmpty;
  };
  // Blank text counts as no text: the centre then falls back to its template's default word, and
  // an empty top slot is filled with stars, or with dots when stars are off. One Arabic letter is
  // enough to turn the whole top text from an arc into a straight band.
  const QList<Case> cases = {
      {"blank centre, original ring",
       {.centerText = QStringLiteral("   ")},
       "ORIGINAL",
       true,
       {"", SlotRender::starArc},
       true},
      {"seal default",
       {.stampTemplate = StampTemplate::guaranteeSeal},
       "GUARANTEE",
       true,
       {"", SlotRender::starArc},
       true},
      {"banner default",
       {.stampTemplate = StampTemplate::diagonalBanner, .stars = false},
       "COMPLETE",
       true,
       {"", SlotRender::dotRing},
       true},
      {"trimmed, case kept",
       {.centerText = QStringLiteral("  paid "), .topText = QStringLiteral(" Acme 2 ")},
       "paid",
       false,
       {"Acme 2", SlotRender::arcText},
       false},
      {"an Arabic letter makes a straight band",
       {.topText = QStringLiteral("Acme ") + arabicLetter},
       "ORIGINAL",
       true,
       {QStringLiteral("Acme ") + arabicLetter, SlotRender::straightBand},
       false},
  };
  for (const Case& c : cases) {
    const StampLayout layout = resolveStampLayout(c.design);
    EXPECT_EQ(layout.centerText, c.center) << c.name;
    EXPECT_EQ(layout.centerIsDefault, c.centerIsDefault) << c.name;
    EXPECT_EQ(layout.top, c.top) << c.name;
    EXPECT_EQ(layout.bothArcsEmpty(), c.bothArcsEmpty) << c.name;
  }
  EXPECT_TRUE(resolveStampLayout({.centerText = arabicLetter}).centerRtl);
}

TEST(StampDesign, GrungeSeedFollowsEveryField) {
  // These exact numbers pin the seed calculation itself: a change to how fields are mixed would
  // give existing designs another texture, and it fails here even if seeds still differ between
  // designs.
  EXPECT_EQ(stampGrungeSeed({.color = StampColor::red, .stars = false, .distressed = false}), 2107886369);
  EXPECT_EQ(stampGrungeSeed({.centerText = QStringLiteral("PAID"), .color = StampColor::red}), 905790907);
  const StampDesign base{.centerText = QStringLiteral("PAID")};
  EXPECT_EQ(stampGrungeSeed(base), stampGrungeSeed(base));
  // The seed is taken from the text as typed, so a trailing space changes it, although the layout
  // trims that space away.
  EXPECT_NE(stampGrungeSeed(base), stampGrungeSeed({.centerText = QStringLiteral("PAID ")}));
  EXPECT_NE(stampGrungeSeed(base), stampGrungeSeed({.centerText = QStringLiteral("PAID"), .stars = false}));
}

TEST(StampDesign, FittingShrinksThenShortens) {
  QFont font;
  font.setPixelSize(40);
  const FittedText fits = fitTextToWidth(font, QStringLiteral("OK"), false, 1000, 18);
  EXPECT_EQ(fits.text, QStringLiteral("OK"));
  EXPECT_EQ(fits.fontSize, 40);
  // The size gives way first: at a width of 120 the word stays whole in a smaller font. Only when
  // the least size, 18, is still too wide for 60 is the text cut and ended with an ellipsis.
  const FittedText shrunk = fitTextToWidth(font, QStringLiteral("ORIGINAL"), false, 120, 18);
  EXPECT_LT(shrunk.fontSize, 40);
  EXPECT_EQ(shrunk.text, QStringLiteral("ORIGINAL"));
  const FittedText cut = fitTextToWidth(font, QStringLiteral("A VERY LONG RIBBON WORD INDEED"), false, 60, 18);
  EXPECT_EQ(cut.fontSize, 18);
  EXPECT_TRUE(cut.text.endsWith(QChar(0x2026)));
  // When no letter fits, the ellipsis alone remains, so the result is not empty.
  EXPECT_EQ(fitTextToWidth(font, QStringLiteral("W"), false, 1, 18).text, QString(QChar(0x2026)));
  // A default font has its size in points and reports no pixel size. The least size here is 6, so
  // the 14 comes from the fallback and not from that limit.
  EXPECT_EQ(fitTextToWidth(QFont(), QStringLiteral("x"), false, 1000, 6).fontSize, 14);  // no size: 14
}

TEST(StampPainter, PngPixels) {
  const StampDesign design{.centerText = QStringLiteral("PAID"),
                           .topText = QStringLiteral("Acme Traders"),
                           .bottomText = QStringLiteral("Lahore"),
                           .color = StampColor::red,
                           .distressed = false};
  const QByteArray png = renderStampToPng(design, {});
  keepSample(QStringLiteral("sample_stamp.png"), png);
  // A fixed format with plain alpha makes the pixel reads below independent of how the PNG was
  // decoded.
  const QImage image = QImage::fromData(png).convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(image.size(), QSize(1024, 1024));
  for (const QPoint corner : {QPoint(0, 0), QPoint(1023, 0), QPoint(0, 1023), QPoint(1023, 1023)})
    EXPECT_EQ(qAlpha(image.pixel(corner)), 0);
  // The outer ring (radius 0.96r, 0.022r wide) is solid ink straight left of the centre.
  EXPECT_EQ(image.pixelColor(512 - int(0.96 * 512), 512), QColor(0xC6, 0x28, 0x28));
  // Letters along the arc: ink near the top of the ring path, none between the rings at the sides.
  int topInk = 0;
  // The arc path lies about 402 above the centre, so the scan covers rows 70 up to 150 and 200
  // columns. That is 16000 pixels, of which more than 800 must be nearly opaque.
  for (int y = int(512 - 0.785 * 512 - 40); y < int(512 - 0.785 * 512 + 40); ++y)
    for (int x = 412; x < 612; ++x) topInk += qAlpha(image.pixel(x, y)) > 200;
  EXPECT_GT(topInk, 800) << "the top text is painted along the arc";

  // The same distressed design gives the same texture; the texture erases ink.
  const StampDesign worn = {.centerText = QStringLiteral("PAID"), .color = StampColor::red};
  const QByteArray first = renderStampToPng(worn, {});
  EXPECT_EQ(first, renderStampToPng(worn, {}));
  keepSample(QStringLiteral("sample_stamp_banner.png"),
             renderStampToPng({.centerText = QStringLiteral("Complete"),
                               .subText = QStringLiteral("not shown"),
                               .stampTemplate = StampTemplate::diagonalBanner,
                               .color = StampColor::green},
                              {}));
  // Sums alpha on every second pixel both ways, so ink that is only partly erased lowers the
  // result too.
  auto inkOf = [](const QByteArray& bytes) {
    const QImage i = QImage::fromData(bytes);
    qint64 ink = 0;
    for (int y = 0; y < i.height(); y += 2)
      for (int x = 0; x < i.width(); x += 2) ink += qAlpha(i.pixel(x, y));
    return ink;
  };
  // The two designs differ only in the distressed flag, so any loss of ink comes from the texture.
  EXPECT_LT(inkOf(first),
            inkOf(renderStampToPng(
                {.centerText = QStringLiteral("PAID"), .color = StampColor::red, .distressed = false}, {})));
}
