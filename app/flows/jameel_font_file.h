#pragma once

// The published Urdu font file: where it is, what it is called, and how its bytes are checked
// before they are kept or handed to the font engine.

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QtGlobal>

namespace JameelFontFile {

// The family that the Urdu font lists ask for (the Urdu font key "jameel").
inline const QString kFamily = QStringLiteral("Jameel Noori Nastaleeq");
// The name of the cached file, and of the object in the public "releases" storage.
inline const QString kFileName = QStringLiteral("jameel-noori-nastaleeq.ttf");
// The size of the published file; any other size is not that file.
inline constexpr qint64 kSize = 10784980;

// The font's address in the backend's public file storage.
QUrl address(const QUrl& backend);

// True when `bytes` have exactly the published size and begin with a font file signature:
// 00 01 00 00 (TrueType), "OTTO" (OpenType with CFF outlines), "true" or "ttcf" (collection).
bool validBytes(const QByteArray& bytes);

}  // namespace JameelFontFile
