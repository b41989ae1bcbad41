/*
 * Builds the names of stamp objects and reads the upload time back out of them. objectPath and the
 * pattern in uploadMillis describe the same name format and must change together, since
 * olderObjectPaths selects objects only through that parsed time. Nothing is deleted here; the
 * caller gets a list of paths.
 */
#include "domain/stamp_storage_rules.h"

#include <QRegularExpression>

namespace StampStorage {

QString imageExtension(const QString& fileName) {
  const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return QStringLiteral("png");
  // "photo.JPEG" gives "jpeg", while "scan.gif" falls through to "png".
  const QString extension = fileName.mid(dot + 1).toLower();
  if (extension == QStringLiteral("jpg") || extension == QStringLiteral("jpeg")) return extension;
  return QStringLiteral("png");
}

QString contentType(const QString& extension) {
  // The registered media type is image/jpeg, so "jpg" cannot simply be appended.
  if (extension == QStringLiteral("jpg")) return QStringLiteral("image/jpeg");
  return QStringLiteral("image/") + extension;
}

QString dataUrl(const QString& contentType, const QByteArray& bytes) {
  return QStringLiteral("data:") + contentType + QStringLiteral(";base64,") + QString::fromLatin1(bytes.toBase64());
}

QString folder(const QString& ownerUid) { return ownerUid + QStringLiteral("/stamps"); }

QString objectPath(const QString& ownerUid, std::int64_t uploadMillis, std::uint32_t random, const QString& extension) {
  return folder(ownerUid) + QStringLiteral("/stamp_") + QString::number(uploadMillis) + QLatin1Char('_') +
         QString::number(random, 16) + QLatin1Char('.') + extension;
}

std::optional<std::int64_t> uploadMillis(const QString& name) {
  // Eighteen digits always fit a signed 64-bit integer, and eight hexadecimal digits cover any
  // 32-bit random value.
  static const QRegularExpression pattern(QStringLiteral("^stamp_(\\d{1,18})_[0-9a-f]{1,8}\\.(png|jpg|jpeg)$"));
  const QRegularExpressionMatch match = pattern.match(name);
  if (!match.hasMatch()) return std::nullopt;
  bool ok = false;
  const qlonglong millis = match.captured(1).toLongLong(&ok);
  if (!ok) return std::nullopt;
  return static_cast<std::int64_t>(millis);
}

QStringList olderObjectPaths(const QString& ownerUid, const QString& newPath, const QStringList& listedNames) {
  // Without a slash lastIndexOf gives -1, so the cut starts at 0 and keeps the whole string.
  const QString newName = newPath.mid(newPath.lastIndexOf(QLatin1Char('/')) + 1);
  const std::optional<std::int64_t> newMillis = uploadMillis(newName);
  QStringList paths;
  // With no time to compare against, no object is offered for removal.
  if (!newMillis) return paths;
  for (const QString& name : listedNames) {
    const std::optional<std::int64_t> millis = uploadMillis(name);
    // For a new time of 2000 and listed times 1000, 2000 and 3000, only the object of 1000 is
    // returned.
    if (millis && *millis < *newMillis) paths.append(folder(ownerUid) + QLatin1Char('/') + name);
  }
  return paths;
}

}  // namespace StampStorage
