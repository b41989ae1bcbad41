#pragma once

// This device's view of its account's device slot: one account is active on one device at a
// time, and the backend decides which. Taken and Displaced mean read-only mode.

#include <QJsonValue>
#include <QString>
#include <variant>

// No claim yet in this process, or released at sign-out.
struct DeviceSlotIdle {
  bool operator==(const DeviceSlotIdle&) const = default;
};
// This device holds the slot, or the first claim could not reach the backend.
struct DeviceSlotActive {
  bool operator==(const DeviceSlotActive&) const = default;
};
// Another device holds the slot.
struct DeviceSlotTaken {
  QString currentDeviceName{};
  bool operator==(const DeviceSlotTaken&) const = default;
};
// The slot was taken over by another device, or refused for another reason.
struct DeviceSlotDisplaced {
  bool operator==(const DeviceSlotDisplaced&) const = default;
};

using DeviceSlotState = std::variant<DeviceSlotIdle, DeviceSlotActive, DeviceSlotTaken, DeviceSlotDisplaced>;

// Whether business writes are refused in this state (Taken or Displaced).
bool isReadOnlySlot(const DeviceSlotState& state);
// The state's type name: "DeviceSlotIdle", "DeviceSlotActive", "DeviceSlotTaken" or
// "DeviceSlotDisplaced".
QString slotStateName(const DeviceSlotState& state);

struct DeviceSlotClaimResult {
  DeviceSlotState state{};
  // The backend could not be asked, or gave no readable answer.
  bool networkFailure = false;
  bool operator==(const DeviceSlotClaimResult&) const = default;
};

// What an answer of "claim_device_slot" means. A value of the wrong type anywhere counts as an
// unreadable answer: Active with a network failure, so that only a clear refusal takes the slot.
DeviceSlotClaimResult claimResultFromAnswer(const QJsonValue& answer);

// Whether an answer of "touch_device_last_seen" says that this device lost the slot.
bool heartbeatRevokesSlot(const QJsonValue& answer);
