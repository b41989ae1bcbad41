/*
 * Sorts a stamp source by how its text begins and decodes the picture held in a data URL.
 */
#include "ui/kit/stamp_source.h"

#include <QByteArray>

StampSourceKind stampSourceKind(const QString& source) {
  const QString trimmed = source.trimmed();
  if (trimmed.isEmpty()) return StampSourceKind::None;
  if (trimmed.startsWith(QLatin1String("data:"))) return StampSourceKind::DataUrl;
  return StampSourceKind::Network;
}

std::optional<QImage> decodeStampDataUrl(const QString& dataUrl) {
  // The part before the comma is not read: "data:image/png;base64,AAAA" gives "AAAA", and the
  // picture's format is found from the decoded bytes.
  const QString payload = dataUrl.section(QLatin1Char(','), -1);
  if (payload.isEmpty()) return std::nullopt;
  const auto decoded = QByteArray::fromBase64Encoding(
      payload.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
  // toLatin1 turns characters beyond Latin-1 into '?', which the strict decoding refuses.
  if (!decoded) return std::nullopt;
  QImage image;
  if (!image.loadFromData(*decoded) || image.isNull()) return std::nullopt;
  return image;
}
