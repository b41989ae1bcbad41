#pragma once

#include <QString>

// Object names inside a bucket: '/'-separated segments, none empty, "." or "..", and no
// backslash, NUL or other control character, so that a name can never leave its bucket's folder.
// Returns an empty text when the name is acceptable, otherwise the reason.
QString objectNameProblem(const QString& name);

// A bucket id is one such segment.
QString bucketIdProblem(const QString& bucket);

#include <QByteArray>
#include <optional>

// A Content-Type as stored and served again: "type/subtype" of token characters, lower-cased,
// parameters dropped. Nothing else (control characters, a second header smuggled after a
// carriage return, missing subtype) is accepted.
std::optional<QByteArray> normalisedMediaType(const QByteArray& contentType);

// Raster image types a browser shows inline without running anything.
bool isInlineImageType(const QByteArray& mediaType);
