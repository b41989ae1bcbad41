/*
 * Words a device slot's state for the banner and a reclaim's result for the person who asked; the
 * first matching test decides.
 */
#include "access/device_slot_messages.h"

QString deviceSlotBannerText(const DeviceSlotState& state) {
  if (const auto* taken = std::get_if<DeviceSlotTaken>(&state))
    return QStringLiteral("This account is active on \"") + taken->currentDeviceName +
           QStringLiteral("\". Release it there to use this device, or sign out.");
  if (std::holds_alternative<DeviceSlotDisplaced>(state))
    return QStringLiteral("Another device took over this account. Pending changes will sync once you reclaim.");
  // Any other state has no banner text.
  return {};
}

QString reclaimMessage(const DeviceSlotClaimResult& result, bool bannerShowedTaken) {
  // Tested first, because after a network failure the later texts would blame the slot instead.
  if (isReadOnlySlot(result.state) && result.networkFailure)
    return QStringLiteral("Could not reach the server \u2014 this device stays read-only. Try again when online.");
  if (std::holds_alternative<DeviceSlotActive>(result.state))
    return QStringLiteral("Slot reclaimed \u2014 full access");
  // Chosen by what the banner showed before, not by the new state.
  if (bannerShowedTaken) return QStringLiteral("Other device still holds the slot");
  return QStringLiteral("Slot still unavailable");
}
