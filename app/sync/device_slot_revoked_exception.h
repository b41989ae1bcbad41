#pragma once

#include "base/errors.h"

// A business write refused because another device holds this account's device slot: this device
// is read-only. `slotState` names the slot's state ("DeviceSlotTaken" or "DeviceSlotDisplaced").
class DeviceSlotRevokedException : public AppError {
public:
  explicit DeviceSlotRevokedException(const QString& slotState)
      : AppError(QStringLiteral("DeviceSlotRevokedException(") + slotState +
                 QStringLiteral("): write rejected \u2014 active slot is held by another device.")),
        slotState_(slotState) {}
  const QString& slotState() const { return slotState_; }

private:
  QString slotState_;
};
