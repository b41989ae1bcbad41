#pragma once

// Where an uploaded stamp lives in the backend's object storage and how it is named, and the
// text forms of a stamp kept on the device. Pure rules, no network.
//
// An object is "<owner uid>/stamps/stamp_<upload ms>_<random hex>.<png|jpg|jpeg>"; the upload
// time in the name is what orders two saves, so a clean-up can tell an older object from a newer
// one whatever order the requests reach the backend in.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace StampStorage {
inline const QString kBucket = QStringLiteral("stamps");
inline const QString kCacheControl = QStringLiteral("3600");

// The lower-cased part of `fileName` after its last "." when it is "png", "jpg" or "jpeg"; "png"
// for anything else, a name without a dot included.
QString imageExtension(const QString& fileName);
// "image/jpeg" for "jpg", else "image/" + extension.
QString contentType(const QString& extension);
// "data:<content type>;base64,<padded standard Base64 of the bytes>".
QString dataUrl(const QString& contentType, const QByteArray& bytes);

// "<owner uid>/stamps": the folder that holds an owner's stamps.
QString folder(const QString& ownerUid);
// The object path of an upload at `uploadMillis` (ms since the epoch) with `random` (below
// 2^31 - 1, written in lower-case hexadecimal).
QString objectPath(const QString& ownerUid, std::int64_t uploadMillis, std::uint32_t random, const QString& extension);
// The upload time a stamp object's name (the part after the folder) carries; none when the
// name is not of the form above.
std::optional<std::int64_t> uploadMillis(const QString& name);
// The paths of the listed objects a save of `newPath` may remove: those whose names carry an
// upload time before the new object's. Objects of the same time, of a later one (a newer save
// whose clean-up is its own) and of names not ours are left in place.
QStringList olderObjectPaths(const QString& ownerUid, const QString& newPath, const QStringList& listedNames);
}  // namespace StampStorage
