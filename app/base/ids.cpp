/*
 * Draws 128 random bits, stamps the fixed UUID bits over them and writes them as hex.
 */
#include "base/ids.h"

#include <QRandomGenerator>
#include <array>

QString newId() {
  std::array<quint32, 4> words;
  QRandomGenerator::system()->fillRange(words.data(), words.size());
  std::array<unsigned char, 16> bytes;
  for (int i = 0; i < 16; ++i) bytes[i] = static_cast<unsigned char>(words[i / 4] >> (8 * (i % 4)));
  // The high four bits become 4, the version: 0xAB turns into 0x4B.
  bytes[6] = (bytes[6] & 0x0F) | 0x40;
  // The top two bits become 10, the variant: 0xFF turns into 0xBF.
  bytes[8] = (bytes[8] & 0x3F) | 0x80;
  static const char hex[] = "0123456789abcdef";
  QString text;
  text.reserve(36);
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text += QLatin1Char('-');
    text += QLatin1Char(hex[bytes[i] >> 4]);
    text += QLatin1Char(hex[bytes[i] & 0x0F]);
  }
  return text;
}
