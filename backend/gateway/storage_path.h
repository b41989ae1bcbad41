#pragma once

#include <QString>

// Object names inside a bucket: '/'-separated segments, none empty, "." or "..", and no
// backslash, NUL or other control character, so that a name can never leave its bucket's folder.
// Returns an empty text when the name is acceptable, otherwise the reason.
QString objectNameProblem(const QString& name);

// A bucket id is one such segment.
QString bucketIdProblem(const QString& bucket);
