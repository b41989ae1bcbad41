#pragma once

// What the reset of all data tells the user, without widgets: the question's text for the
// session, and the message that ends a reset.

#include "state/reset_all_data.h"
#include "ui/kit/snack_bar_message.h"

#include <QString>

namespace ResetRules {
// The question's body: what goes, the cloud line only outside guest offline mode, and the
// warning that it cannot be undone.
QString questionText(bool offlineMode);
// The green message after a reset: the cloud wiped, its wipe queued, or local data only.
SnackBarMessage doneMessage(const ResetAllDataResult& result);
}  // namespace ResetRules
