#pragma once

// A real font from the system's packages, padded with zero bytes to the published Urdu font's
// size: the font engine reads a font's tables through their offsets, so the trailing bytes do not
// stop it loading. Stands in for the published file, which the tests do not have.

#include "flows/jameel_font_file.h"

#include <QByteArray>
#include <QFile>
#include <QString>

struct PaddedSystemFont {
  QByteArray bytes;  // empty when none of the fonts is installed
  QString family;
};

inline PaddedSystemFont paddedSystemFont() {
  const struct {
    const char* path;
    const char* family;
  } candidates[] = {{"/usr/share/fonts/truetype/fonts-nafees/NafeesWeb.ttf", "Nafees"},
                    {"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", "Liberation Sans"}};
  for (const auto& candidate : candidates) {
    QFile file(QString::fromLatin1(candidate.path));
    if (!file.open(QIODevice::ReadOnly)) continue;
    QByteArray bytes = file.readAll();
    if (bytes.size() > JameelFontFile::kSize) continue;
    bytes.append(QByteArray(JameelFontFile::kSize - bytes.size(), '\0'));
    return {bytes, QString::fromLatin1(candidate.family)};
  }
  return {};
}
