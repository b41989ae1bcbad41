/*
 * Resolves a stamp as composed into a plan for drawing it, and supplies the words, inks and colour
 * names that go with the enum values. resolveStampLayout trims the texts, fills a blank centre,
 * chooses how each ring position is drawn and attaches a seed computed from the untrimmed design.
 * Everything here depends only on its arguments, so equal designs give equal layouts.
 */
#include "domain/stamp_design.h"

QString defaultCenterWord(StampTemplate stampTemplate) {
  switch (stampTemplate) {
    case StampTemplate::originalRing:
      return QStringLiteral("ORIGINAL");
    case StampTemplate::guaranteeSeal:
      return QStringLiteral("GUARANTEE");
    case StampTemplate::completeBanner:
    case StampTemplate::diagonalBanner:
      return QStringLiteral("COMPLETE");
  }
  // Reached only by a value outside the enumerators, such as a cast integer. Without a default
  // label, compilers can warn when a new enumerator has no case.
  return QStringLiteral("ORIGINAL");
}

std::uint32_t stampInk(StampColor color) {
  switch (color) {
    case StampColor::red:
      return 0xFFC62828;
    case StampColor::black:
      return 0xFF1A1A1A;
    case StampColor::blue:
      return 0xFF1E90FF;
    case StampColor::green:
      return 0xFF2E7D32;
    case StampColor::gold:
      return 0xFFB8860B;
  }
  return 0xFF1E90FF;
}

QString stampColorName(StampColor color) {
  switch (color) {
    case StampColor::red:
      return QStringLiteral("Red");
    case StampColor::black:
      return QStringLiteral("Black");
    case StampColor::blue:
      return QStringLiteral("Blue");
    case StampColor::green:
      return QStringLiteral("Green");
    case StampColor::gold:
      return QStringLiteral("Gold");
  }
  return QStringLiteral("Blue");
}

bool StampLayout::bothArcsEmpty() const {
  // A straight band carries text just as an arc does, so a right-to-left text also makes a
  // position count as filled.
  auto carriesText = [](const StampSlot& slot) {
    return slot.render == SlotRender::arcText || slot.render == SlotRender::straightBand;
  };
  return !carriesText(top) && !carriesText(bottom);
}

bool containsRtlText(const QString& text) {
  for (const QChar c : text) {
    // Testing single UTF-16 units is enough for these ranges: surrogates lie in 0xD800 to 0xDFFF
    // and match none of them.
    const char16_t u = c.unicode();
    if ((u >= 0x0600 && u <= 0x06FF) || (u >= 0x0750 && u <= 0x077F) || (u >= 0x08A0 && u <= 0x08FF) ||
        (u >= 0xFB50 && u <= 0xFDFF) || (u >= 0xFE70 && u <= 0xFEFF))
      return true;
  }
  return false;
}

std::int32_t stampGrungeSeed(const StampDesign& design) {
  constexpr std::uint32_t kPrime = 0x01000193;
  std::uint32_t hash = 0x811C9DC5;
  auto feed = [&](const QByteArray& bytes) {
    // The cast matters where char is signed: a UTF-8 byte of 0x80 or more would otherwise extend
    // its sign and flip the upper 24 bits too. The multiplication wraps modulo 2^32.
    for (const char byte : bytes) hash = (hash ^ std::uint8_t(byte)) * kPrime;
    // Closing each field with a separator makes "AB" then "C" feed different bytes from "A" then
    // "BC".
    hash = (hash ^ 0x1F) * kPrime;
  };
  feed(design.centerText.toUtf8());
  feed(design.topText.toUtf8());
  feed(design.bottomText.toUtf8());
  feed(design.subText.toUtf8());
  // The enum's number is hashed, so reordering the enumerators would change the texture of
  // existing designs.
  feed(QByteArray::number(int(design.stampTemplate)));
  feed(QByteArray::number(int(design.color)));
  feed(design.stars ? "1" : "0");
  feed(design.distressed ? "1" : "0");
  return std::int32_t(hash & 0x7FFFFFFF);
}

namespace {

StampSlot resolveSlot(const QString& text, bool stars) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return {QString(), stars ? SlotRender::starArc : SlotRender::dotRing};
  return {trimmed, containsRtlText(trimmed) ? SlotRender::straightBand : SlotRender::arcText};
}

}  // namespace

StampLayout resolveStampLayout(const StampDesign& design) {
  StampLayout layout;
  const QString center = design.centerText.trimmed();
  // The flag records a blank input, not the resulting word: typing "ORIGINAL" oneself leaves it
  // false.
  layout.centerIsDefault = center.isEmpty();
  layout.centerText = center.isEmpty() ? defaultCenterWord(design.stampTemplate) : center;
  layout.centerRtl = containsRtlText(layout.centerText);
  layout.top = resolveSlot(design.topText, design.stars);
  layout.bottom = resolveSlot(design.bottomText, design.stars);
  layout.subText = design.subText.trimmed();
  layout.subRtl = containsRtlText(layout.subText);
  layout.stampTemplate = design.stampTemplate;
  layout.color = design.color;
  layout.stars = design.stars;
  layout.distressed = design.distressed;
  layout.grungeSeed = stampGrungeSeed(design);
  return layout;
}
