#pragma once

#include <QString>
#include <cstdint>

// The shapes a rubber stamp can take, with the word each shows when its centre text is blank.
enum class StampTemplate { originalRing, guaranteeSeal, completeBanner, diagonalBanner };
// The inks.
enum class StampColor { red, black, blue, green, gold };
// How a ring position is drawn.
enum class SlotRender { arcText, straightBand, starArc, dotRing };

QString defaultCenterWord(StampTemplate stampTemplate);
// Opaque ARGB of the ink ("Red" 0xFFC62828 …).
std::uint32_t stampInk(StampColor color);
QString stampColorName(StampColor color);

// The stamp the user composes. Texts are kept exactly as typed; the layout trims them.
struct StampDesign {
  QString centerText{};
  QString topText{};
  QString bottomText{};
  QString subText{};
  StampTemplate stampTemplate = StampTemplate::originalRing;
  StampColor color = StampColor::blue;
  bool stars = true;
  bool distressed = true;

  friend bool operator==(const StampDesign&, const StampDesign&) = default;
};

struct StampSlot {
  QString text{};  // trimmed; empty for stars or dots
  SlotRender render = SlotRender::arcText;

  friend bool operator==(const StampSlot&, const StampSlot&) = default;
};

// The drawing plan of a design.
struct StampLayout {
  StampTemplate stampTemplate = StampTemplate::originalRing;
  StampColor color = StampColor::blue;
  QString centerText{};
  bool centerIsDefault = false;
  bool centerRtl = false;
  StampSlot top{};
  StampSlot bottom{};
  QString subText{};
  bool subRtl = false;
  bool stars = true;
  bool distressed = true;
  std::int32_t grungeSeed = 0;

  // Both ring positions carry stars or dots.
  bool bothArcsEmpty() const;
  friend bool operator==(const StampLayout&, const StampLayout&) = default;
};

StampLayout resolveStampLayout(const StampDesign& design);
// The seed of the worn-ink texture: 32-bit FNV-1a over the design's fields, 31 bits.
std::int32_t stampGrungeSeed(const StampDesign& design);
// True when the text holds a UTF-16 unit of the Arabic-script blocks; such text is drawn on a
// straight line, right to left, and never upper-cased.
bool containsRtlText(const QString& text);
