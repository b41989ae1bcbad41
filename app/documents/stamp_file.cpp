/*
 * Turns the bytes of a picked file into a stamp picture: the byte limit is tested first, then the
 * pixel count, and only then is the picture decoded, shrunk and encoded again. Input that is
 * refused ends in ArgumentError, a failed encoding in StateError.
 */
#include "documents/stamp_file.h"

#include "base/errors.h"
#include "documents/jpeg_image.h"
#include "domain/stamp_storage_rules.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

namespace {

QImage readStampPicture(const QByteArray& fileBytes) {
  QBuffer source;
  source.setData(fileBytes);
  source.open(QIODevice::ReadOnly);
  QImageReader reader(&source);
  // Applies the file's stored orientation while reading, because the new encoding is made from the
  // pixels alone.
  reader.setAutoTransform(true);
  if (!reader.canRead()) throw ArgumentError(QStringLiteral("The file is not a picture that can be read."));
  const QSize size = reader.size();
  // The widening must come before the multiplication: 50000 by 50000 is 2.5 billion, beyond a
  // 32-bit int.
  if (size.isValid() && qint64(size.width()) * size.height() > kMaxStampFilePixels)
    throw ArgumentError(QStringLiteral("The picture is too large: choose one of at most 40 megapixels."));
  QImage picture = reader.read();
  if (picture.isNull()) throw ArgumentError(QStringLiteral("The file is not a picture that can be read."));
  return picture;
}

QByteArray encodedAs(const QImage& picture, const char* format) {
  QByteArray bytes;
  QBuffer target(&bytes);
  target.open(QIODevice::WriteOnly);
  if (!picture.save(&target, format) || bytes.isEmpty())
    throw StateError(QStringLiteral("The picture could not be encoded."));
  return bytes;
}

}  // namespace

PreparedStamp prepareStampFile(const QByteArray& fileBytes, const QString& fileName) {
  if (fileBytes.size() > kMaxStampFileBytes) throw ArgumentError(QStringLiteral("The picture is larger than 10 MB."));
  QImage picture = readStampPicture(fileBytes);
  // This only shrinks: 4000 by 3000 becomes 1024 by 768, and a smaller picture keeps its size.
  if (picture.width() > kMaxStampSide || picture.height() > kMaxStampSide)
    picture = picture.scaled(kMaxStampSide, kMaxStampSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  const QString named = StampStorage::imageExtension(fileName);
  // JPEG has no alpha channel, so a picture that has one becomes PNG whatever its name says.
  if (!picture.hasAlphaChannel() && named != QStringLiteral("png")) {
    const QByteArray jpeg = encodeJpeg(picture);
    if (jpeg.isEmpty()) throw StateError(QStringLiteral("The picture could not be encoded."));
    return {jpeg, named};
  }
  return {encodedAs(picture, "PNG"), QStringLiteral("png")};
}
