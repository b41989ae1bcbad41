#pragma once

#include <QString>

// The id every device gives the owner's role of a name: a name-based UUID of version 5 (SHA-1)
// in the URL namespace of "quorel:role:" + owner uid + ":" + the name in lower case, in the
// usual lower-case hyphenated form. The owner uid is used as given.
QString deterministicRoleId(const QString& ownerUid, const QString& roleName);
