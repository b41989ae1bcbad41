#pragma once

// The texts by which the device-slot banner explains read-only mode and answers a reclaim.

#include "access/device_slot_state.h"

#include <QString>

// The banner's text in a read-only state; empty while this device may write.
QString deviceSlotBannerText(const DeviceSlotState& state);

// The message after a reclaim. `bannerShowedTaken`: the banner showed Taken when the reclaim was
// asked for. A reclaim that could not reach the backend says so instead of promising access the
// device does not have.
QString reclaimMessage(const DeviceSlotClaimResult& result, bool bannerShowedTaken);
