#pragma once

#include <QImage>
#include <QString>
#include <optional>

// Where a stamp picture comes from: the stamp setting holds either a data URL carrying the
// picture itself or the address of the picture in the backend's public storage.
enum class StampSourceKind {
  None,     // blank: nothing is shown
  DataUrl,  // begins with "data:" exactly, in lower case
  Network,  // anything else, read as an address
};

// Of the trimmed source.
StampSourceKind stampSourceKind(const QString& source);

// The picture a data URL carries: the Base64 text after its last comma (the whole text without
// one), decoded strictly (standard alphabet, no stray characters), read as PNG or JPEG or any
// other format the bytes hold. Nothing when the text is empty or any step fails.
std::optional<QImage> decodeStampDataUrl(const QString& dataUrl);
