#pragma once

// A picture file the user picked as the business's stamp, made fit to keep: it must be a picture
// Qt can read, of at most kMaxStampFileBytes and kMaxStampFilePixels (a small file that expands
// into a huge bitmap is refused before it is decoded), and it is kept at most kMaxStampSide
// pixels on its longer side. The picture is encoded afresh, so what is stored and uploaded is
// always a clean PNG or JPEG whatever the file held (metadata such as a camera's location is
// dropped); a picture with transparency stays PNG.

#include <QByteArray>
#include <QString>

inline constexpr qsizetype kMaxStampFileBytes = 10 * 1024 * 1024;
inline constexpr qint64 kMaxStampFilePixels = 40'000'000;
inline constexpr int kMaxStampSide = 1024;

struct PreparedStamp {
  QByteArray bytes;
  // "png", "jpg" or "jpeg": the file name's JPEG extension is kept for a JPEG picture.
  QString extension;
};

// Throws ArgumentError with the reason ("The picture is larger than 10 MB.", "The file is not a
// picture that can be read.", …) when the file cannot serve as a stamp.
PreparedStamp prepareStampFile(const QByteArray& fileBytes, const QString& fileName);
