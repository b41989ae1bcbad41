/*
 * Checks that PaintedTexts paints exactly what QPainter::drawText paints for the same text,
 * although it keeps its work between calls. A Drawing describes one case; byDrawText and byTexts
 * paint it through the same paintOf canvas, so two images can differ only by how the text was
 * drawn. expectPaintsAsDrawText draws each case three times on one PaintedTexts, to reach its
 * different stages of keeping. The tests then vary what a kept text depends on, install a font at
 * run time, and hold the kept bytes to a bound.
 */
#include "ui/kit/painted_texts.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>

namespace {

// One text drawn into a box, as a painted row draws it.
struct Drawing {
  QString text;
  QFont font;
  QRect box;
  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
  Qt::LayoutDirection direction = Qt::LeftToRight;
  qreal scale = 1;
};

// Names a failing case in full. Text and family go in through one two-argument arg call, so a
// place marker inside the text would not be taken for the family's; the alignment is printed in
// hexadecimal.
QString describe(const Drawing& d) {
  return QStringLiteral("'%1' %2 %3px weight %4 %5 box %6,%7 %8x%9 align %10 rtl %11 scale %12")
      .arg(d.text, d.font.family())
      .arg(d.font.pixelSize())
      .arg(d.font.weight())
      .arg(d.font.italic() ? QStringLiteral("italic") : QString())
      .arg(d.box.x())
      .arg(d.box.y())
      .arg(d.box.width())
      .arg(d.box.height())
      .arg(int(d.align), 0, 16)
      .arg(d.direction == Qt::RightToLeft)
      .arg(d.scale);
}

template <typename Draw>
QImage paintOf(const Drawing& d, Draw draw) {
  // The canvas is 320 by 48 in logical pixels, so at scale 1.5 it holds 480 by 72 real ones. Every
  // box used with it has to fit inside, or the part outside would go uncompared.
  QImage image(QSize(320, 48) * d.scale, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(d.scale);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // Without AlignAbsolute, left and right alignment swap under a right-to-left painter, so the
  // direction must be set before either way of drawing runs.
  painter.setLayoutDirection(d.direction);
  draw(painter);
  return image;
}

const QColor kInk(20, 40, 160);

// What the rows painted before their texts were kept: the text cut by the font's metrics, then
// drawn by QPainter.
QImage byDrawText(const Drawing& d) {
  return paintOf(d, [&d](QPainter& painter) {
    painter.setFont(d.font);
    painter.setPen(kInk);
    // The text is cut to the box's width before it is drawn, so a long one ends in an ellipsis
    // instead of being clipped or wrapped.
    painter.drawText(d.box, int(d.align), QFontMetrics(d.font).elidedText(d.text, Qt::ElideRight, d.box.width()));
  });
}

QImage byTexts(const PaintedTexts& texts, const Drawing& d) {
  return paintOf(d, [&](QPainter& painter) { texts.draw(painter, d.box, d.text, d.font, kInk, d.align); });
}

// The text drawn as it is first seen, then as kept: both must be what drawText paints.
void expectPaintsAsDrawText(const PaintedTexts& texts, const Drawing& d, const std::string& what) {
  // The reference is painted once, outside PaintedTexts, so nothing kept there can influence it.
  const QImage expected = byDrawText(d);
  EXPECT_EQ(byTexts(texts, d), expected) << "first seen: " << what;
  EXPECT_EQ(byTexts(texts, d), expected) << "laid out: " << what;
  EXPECT_EQ(byTexts(texts, d), expected) << "kept: " << what;
}

QFont fontOf(const QString& family, int pixels, QFont::Weight weight = QFont::Normal) {
  QFont font(family);
  // Sizes are set in pixels, not points, so the screen's resolution does not change the expected
  // layout.
  font.setPixelSize(pixels);
  font.setWeight(weight);
  return font;
}

TEST(PaintedTexts, PaintsPixelForPixelWhatDrawTextPaints) {
  const QStringList texts{QStringLiteral("Sale #1234"),
                          QStringLiteral("Total: 1,234.50"),
                          QStringLiteral("Basmati rice 0.75, sugar, tea leaves, cooking oil and soap"),
                          QString::fromUtf8("اردو نام والا گاہک"),
                          QString::fromUtf8("Ali خان 12.50"),
                          QStringLiteral(" leading and trailing "),
                          QStringLiteral("two\nlines"),
                          QStringLiteral("a\ttab"),
                          QString()};
  const QList<QFont> fonts{fontOf(QStringLiteral("DejaVu Sans"), 11),
                           fontOf(QStringLiteral("DejaVu Sans"), 13, QFont::DemiBold),
                           fontOf(QStringLiteral("DejaVu Sans"), 16, QFont::Bold),
                           fontOf(QStringLiteral("Liberation Serif"), 14, QFont::Medium)};
  // The widths go from 200 pixels down to 6, so the same text is drawn whole, cut, and with hardly
  // any room at all.
  const QList<QRect> boxes{QRect(10, 5, 200, 20), QRect(13, 7, 77, 23), QRect(3, 2, 41, 15), QRect(0, 0, 6, 16)};
  const QList<Qt::Alignment> aligns{Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignRight | Qt::AlignVCenter,
                                    Qt::AlignCenter, Qt::AlignLeft | Qt::AlignTop,
                                    Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignBottom};
  // The same object draws every case: as first seen, laid out, then as kept.
  const PaintedTexts kept;
  // 3 scales, 2 directions, 9 texts, 4 fonts, 4 boxes and 5 alignments make 4320 drawings, each
  // painted three times from the same object, so a text kept for one case is there to be wrongly
  // reused in the next.
  for (const qreal scale : {1.0, 1.5, 2.0})
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft})
      for (const QString& text : texts)
        for (const QFont& font : fonts)
          for (const QRect& box : boxes)
            for (const Qt::Alignment align : aligns) {
              const Drawing d{
                  .text = text, .font = font, .box = box, .align = align, .direction = direction, .scale = scale};
              expectPaintsAsDrawText(kept, d, describe(d).toStdString());
              // The helper's EXPECT checks do not stop the test. This ends it at the first bad
              // case instead of reporting thousands that fail for the same reason.
              ASSERT_FALSE(::testing::Test::HasFailure());
            }
}

TEST(PaintedTexts, AChangedTextFontWidthOrScaleIsNeverPaintedStale) {
  const Drawing first{.text = QStringLiteral("Basmati rice 0.75 kg"),
                      .font = fontOf(QStringLiteral("DejaVu Sans"), 13),
                      .box = QRect(8, 4, 150, 20)};
  struct Change {
    const char* what;
    std::function<void(Drawing&)> apply;
  };
  // The three fonts are captured by reference in the table below, so they must live as long as it
  // does.
  QFont bigger = first.font;
  bigger.setPixelSize(14);
  QFont bolder = first.font;
  bolder.setWeight(QFont::Bold);
  QFont italic = first.font;
  italic.setItalic(true);
  const Change changes[] = {
      {"one character of the text", [](Drawing& d) { d.text = QStringLiteral("Basmati rice 0.76 kg"); }},
      {"the text's end only", [](Drawing& d) { d.text = QStringLiteral("Basmati rice 0.75 kg and more"); }},
      {"the font's size", [&](Drawing& d) { d.font = bigger; }},
      {"the font's weight", [&](Drawing& d) { d.font = bolder; }},
      {"the font's style", [&](Drawing& d) { d.font = italic; }},
      {"the font's family", [](Drawing& d) { d.font = fontOf(QStringLiteral("Liberation Serif"), 13); }},
      {"a width that cuts the text", [](Drawing& d) { d.box.setWidth(90); }},
      {"a width one pixel narrower than the cut", [](Drawing& d) { d.box.setWidth(89); }},
      {"the device's scale", [](Drawing& d) { d.scale = 2; }},
      {"the painter's direction", [](Drawing& d) { d.direction = Qt::RightToLeft; }},
  };
  const PaintedTexts kept;
  expectPaintsAsDrawText(kept, first, "first");
  const QImage firstPaint = byDrawText(first);
  const int firstWidth = kept.width(first.font, first.text);
  for (const Change& change : changes) {
    // Each change starts again from first, so one property differs at a time and a failure points
    // to the property that was missed.
    Drawing changed = first;
    change.apply(changed);
    const QImage expected = byDrawText(changed);
    expectPaintsAsDrawText(kept, changed, change.what);
    // Guards the table itself: a change that paints the same picture would prove nothing about
    // staleness. The scale case is left out because its image has another size, and so differs in
    // any case.
    if (changed.scale == first.scale) {
      EXPECT_NE(expected, firstPaint) << change.what << " shows no change";
    }
    // width() measures the whole text, not the part that fits the box, and is one more than the
    // font's horizontal advance.
    EXPECT_EQ(kept.width(changed.font, changed.text), QFontMetrics(changed.font).horizontalAdvance(changed.text) + 1)
        << change.what;
    // The first text is still drawn as it was.
    EXPECT_EQ(byTexts(kept, first), firstPaint) << "after " << change.what;
    EXPECT_EQ(kept.width(first.font, first.text), firstWidth) << "after " << change.what;
  }
}

// A system font under a family name no installed font has: installed at run time, as the app
// installs a downloaded font. The new name is as long as the old, so no table of the file moves.
QByteArray renamedFont(const QByteArray& family, const QByteArray& renamed) {
  // Names of different length would shift the bytes behind them, so they are refused. "Liberation
  // Serif" and "Installed Serifs" both have 16 characters. An empty result makes the caller skip
  // its test.
  if (family.size() != renamed.size()) return {};
  QFile file(QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  QByteArray bytes = file.readAll();
  bytes.replace(family, renamed);
  QByteArray wide, renamedWide;
  for (int i = 0; i < family.size(); ++i) {
    // A font's name table also stores names as big-endian UTF-16, where 'L' is the bytes 00 4C.
    // Replacing only the single-byte form would leave the old family name in those entries.
    wide += '\0' + QByteArray(1, family[i]);
    renamedWide += '\0' + QByteArray(1, renamed[i]);
  }
  return bytes.replace(wide, renamedWide);
}

TEST(PaintedTexts, AFontInstalledAtRunTimeIsUsedAtTheNextPaint) {
  const QByteArray font = renamedFont("Liberation Serif", "Installed Serifs");
  if (font.isEmpty()) GTEST_SKIP() << "Liberation Serif is not installed";
  const Drawing d{.text = QStringLiteral("Sale #1234 Total 1,234.50"),
                  .font = fontOf(QStringLiteral("Installed Serifs"), 14),
                  .box = QRect(6, 4, 120, 22)};
  const PaintedTexts kept;
  // No installed font has this family yet, so Qt draws with a substitute and PaintedTexts keeps
  // layouts made with it. The installation below must make exactly those unusable.
  expectPaintsAsDrawText(kept, d, "before");
  const QImage before = byDrawText(d);
  const int widthBefore = kept.width(d.font, d.text);
  // The QFont in d stays the same while what it resolves to changes, so a lookup by font, text and
  // width alone would still find the old layout. addApplicationFontFromData returns -1 when it
  // fails.
  const int id = QFontDatabase::addApplicationFontFromData(font);
  ASSERT_GE(id, 0);
  const QImage installed = byDrawText(d);
  EXPECT_NE(installed, before) << "the installed font does not change the text";
  expectPaintsAsDrawText(kept, d, "installed");
  EXPECT_EQ(kept.width(d.font, d.text), QFontMetrics(d.font).horizontalAdvance(d.text) + 1);
  EXPECT_NE(kept.width(d.font, d.text), widthBefore);
}

TEST(PaintedTexts, KeepsNoMoreThanItsBoundAndStillPaintsRight) {
  constexpr qsizetype kBound = 16 * 1024;
  const PaintedTexts kept(kBound);
  Drawing d{.text = QString(), .font = fontOf(QStringLiteral("DejaVu Sans"), 13), .box = QRect(4, 4, 200, 20)};
  // The 2000 different texts hold about 117,000 bytes in their characters alone, several times the
  // bound of 16,384, so keeping them all is impossible.
  for (int i = 0; i < 2000; ++i) {
    const QString text = QStringLiteral("Customer %1 with a long name").arg(i);
    kept.width(d.font, text);
    // What is painted here is never looked at; the tiny image only gives draw() a painter, so that
    // the texts pass through it.
    QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    kept.draw(painter, d.box, text, d.font, kInk);
  }
  // Without this check, an object that kept nothing would pass the upper bound too.
  EXPECT_GT(kept.keptBytes(), 0);
  EXPECT_LE(kept.keptBytes(), kBound);
  // One text of its own larger than the whole bound is drawn without being kept.
  d.text = QString(10000, QLatin1Char('x'));
  // 10,000 characters of two bytes each are 20,000 bytes, above the bound of 16,384. The wider box
  // still ends at 304, inside the 320 of the canvas.
  d.box.setWidth(300);
  EXPECT_EQ(byTexts(kept, d), byDrawText(d));
  EXPECT_LE(kept.keptBytes(), kBound);
}

}  // namespace
