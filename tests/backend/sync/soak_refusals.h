#pragma once

// The refusals the convergence soak allows: every write a device or the backend refused must be
// refused for one of these reasons (no right, a staff change under the owner's review, a closed
// salary month, short stock, a name already taken …). A refusal for any other reason is a fault
// the soak reports, never a write it quietly leaves out of its checks.

#include <QString>

// The allowed reason `message` matches ("permission", "review rule" …), or an empty text when it
// matches none.
QString soakAllowedRefusal(const QString& message);
