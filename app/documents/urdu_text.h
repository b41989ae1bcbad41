#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// True when the text holds a code point of the Arabic script blocks Urdu is written in
// (U+0600–06FF, 0750–077F, 08A0–08FF, FB50–FDFF, FE70–FEFF); a surrogate pair counts as one
// code point. The documents' own font has no such glyphs, so such a text is printed as a picture.
bool containsUrdu(const QString& text);

// The PNG picture of `text` in black on a transparent background, painted with the first of
// `families` that has the glyphs, at `pixelSize` pixels, as one left-to-right paragraph that
// breaks only at the text's own line breaks. Each side is 1 to 4096 pixels: a longer text is
// drawn smaller to fit, never cut off.
QByteArray textToPng(const QString& text, const QStringList& families, int pixelSize);
