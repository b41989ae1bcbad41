/*
 * Translates the backend's answers into slot states. A claim's answer has its field types checked
 * first; then "ok" gives Active, the reason "slot_taken" gives Taken, and what remains gives
 * Displaced. A heartbeat's answer is read more narrowly: only an explicit revocation counts.
 */
#include "access/device_slot_state.h"

#include <QJsonObject>

namespace {

// A field that is absent or null is fine; any value other than text is not.
bool isTextOrAbsent(const QJsonObject& object, const char* key) {
  const QJsonValue value = object.value(QLatin1String(key));
  return value.isUndefined() || value.isNull() || value.isString();
}

bool hasWrongTypes(const QJsonObject& answer) {
  // Only the type is checked; the value plays no part in the result.
  const QJsonValue exempt = answer.value(QStringLiteral("admin_exempt"));
  if (!exempt.isUndefined() && !exempt.isNull() && !exempt.isBool()) return true;
  for (const char* key : {"reason", "current_device_id", "current_device_name", "claimed_at"})
    if (!isTextOrAbsent(answer, key)) return true;
  return false;
}

}  // namespace

bool isReadOnlySlot(const DeviceSlotState& state) {
  return std::holds_alternative<DeviceSlotTaken>(state) || std::holds_alternative<DeviceSlotDisplaced>(state);
}

QString slotStateName(const DeviceSlotState& state) {
  // Indexed by the variant's index(), so the order must follow the alternatives of
  // DeviceSlotState: index 2 is DeviceSlotTaken.
  static const char* const kNames[] = {"DeviceSlotIdle", "DeviceSlotActive", "DeviceSlotTaken", "DeviceSlotDisplaced"};
  return QString::fromLatin1(kNames[state.index()]);
}

DeviceSlotClaimResult claimResultFromAnswer(const QJsonValue& answer) {
  const DeviceSlotClaimResult unreadable{.state = DeviceSlotActive{}, .networkFailure = true};
  if (!answer.isObject()) return unreadable;
  const QJsonObject object = answer.toObject();
  if (hasWrongTypes(object)) return unreadable;
  if (object.value(QStringLiteral("ok")) == QJsonValue(true))
    return {.state = DeviceSlotActive{}, .networkFailure = false};
  if (object.value(QStringLiteral("reason")).toString() == QStringLiteral("slot_taken")) {
    // The name may be absent or null here: a "slot_taken" answer with a null name gives Taken with
    // "another device".
    const QJsonValue name = object.value(QStringLiteral("current_device_name"));
    return {.state = DeviceSlotTaken{name.isString() ? name.toString() : QStringLiteral("another device")},
            .networkFailure = false};
  }
  return {.state = DeviceSlotDisplaced{}, .networkFailure = false};
}

bool heartbeatRevokesSlot(const QJsonValue& answer) {
  if (!answer.isObject()) return false;
  const QJsonObject object = answer.toObject();
  // Both parts must hold: a refusal without this reason, such as {"ok": false}, leaves the slot
  // alone.
  return object.value(QStringLiteral("ok")) != QJsonValue(true) &&
         object.value(QStringLiteral("reason")) == QJsonValue(QStringLiteral("slot_revoked"));
}
