#pragma once

// Telling a staff user's newer version of a sale from the copy the owner's device holds.
//
// The owner's device takes the stock of a staff user's sale and stores it again, stamped by its
// own clock; the staff user may have edited the sale before that, on a device whose edit reaches
// the backend only later, stamped earlier. Merged by the stamps alone, the copy that only took the
// stock of the earlier version would win over the edit, and the owner's next push would set the
// backend back to it.

#include "records/sale.h"

// Whether `pulled`, the backend's copy of a sale, is a staff user's edit that `held`, this device's
// copy, has not seen: `pulled` is as a staff command left it (live, its stock taken by no device),
// `held` is that same staff user's version with only its stock taken here (no one else changed it
// since), and the two sell something different. Such a copy replaces the held one whatever the
// stamps; the stock the held one took goes back when the edit takes its own.
bool isUnseenStaffEdit(const Sale& pulled, const Sale& held);
