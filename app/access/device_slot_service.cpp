/*
 * Asks the backend for the account's device slot, confirms it and gives it back, and publishes the
 * resulting state to listeners. claimOnLogin() and reclaim() share askForSlot(); the user and
 * owner ids remembered by the claim serve the later calls, which send nothing without them.
 * Claims, reclaims and releases each take a new sessionTurn_, and an answer changes the state only
 * while its turn is still the current one.
 */
#include "access/device_slot_service.h"

#include "access/auth_service.h"
#include "remote/backend_client.h"
#include "store/device_identity_service.h"

#include <QDebug>
#include <QJsonObject>

DeviceSlotService::DeviceSlotService(BackendClient& backend, DeviceIdentityService& device, const AuthService& auth)
    : backend_(backend), device_(device), auth_(auth) {}

// A session without a token sends JSON null rather than an empty text.
QJsonValue DeviceSlotService::qrTokenValue() const {
  const std::optional<QString>& token = auth_.qrToken();
  return token ? QJsonValue(*token) : QJsonValue(QJsonValue::Null);
}

Task<DeviceSlotClaimResult> DeviceSlotService::claimOnLogin(QString ownerUid, QString userId) {
  // Remembered first, so that a reclaim can repeat this claim whatever its outcome.
  userId_ = userId;
  ownerUid_ = ownerUid;
  const quint64 turn = ++sessionTurn_;
  const DeviceSlotClaimResult result = co_await askForSlot(std::move(ownerUid), std::move(userId));
  // If this claim took turn 1 and another call has raised it to 2, the caller still gets its
  // answer, but listeners do not see it.
  if (turn != sessionTurn_) co_return result;
  co_return setAndReturn(result);
}

Task<DeviceSlotClaimResult> DeviceSlotService::askForSlot(QString ownerUid, QString userId) {
  // Resolved outside the try block, so a failure here reaches the caller instead of passing for a
  // network failure.
  const DeviceIdentity device = device_.resolve();
  const QJsonObject params{
      {QStringLiteral("p_user_id"), userId},           {QStringLiteral("p_owner_uid"), ownerUid},
      {QStringLiteral("p_device_id"), device.id},      {QStringLiteral("p_device_name"), device.name},
      {QStringLiteral("p_platform"), device.platform}, {QStringLiteral("p_qr_token"), qrTokenValue()}};
  try {
    const QJsonValue answer = co_await backend_.rpc(QStringLiteral("claim_device_slot"), params);
    co_return claimResultFromAnswer(answer);
  } catch (const std::exception& error) {
    qWarning().noquote() << "device slot: the claim could not reach the backend:" << error.what();
  }
  // Reached only after a failed call. Active suits a first claim; reclaim() puts the former state
  // back when the device was read-only.
  co_return DeviceSlotClaimResult{.state = DeviceSlotActive{}, .networkFailure = true};
}

Task<DeviceSlotClaimResult> DeviceSlotService::reclaim() {
  if (!userId_ || !ownerUid_) co_return DeviceSlotClaimResult{.state = state(), .networkFailure = false};
  // A copy, because state() returns a reference to the live value, which can change during the
  // wait.
  const DeviceSlotState before = state();
  const quint64 turn = ++sessionTurn_;
  const DeviceSlotClaimResult result = co_await askForSlot(*ownerUid_, *userId_);
  if (turn != sessionTurn_) co_return result;
  // An unanswered reclaim proves nothing about who holds the slot now: a read-only device stays
  // read-only until the backend answers.
  if (result.networkFailure && isReadOnlySlot(before))
    co_return setAndReturn({.state = before, .networkFailure = true});
  co_return setAndReturn(result);
}

DeviceSlotClaimResult DeviceSlotService::setAndReturn(const DeviceSlotClaimResult& result) {
  slotState_.setValue(result.state);
  return result;
}

Task<> DeviceSlotService::heartbeat() {
  if (!userId_ || !std::holds_alternative<DeviceSlotActive>(state())) co_return;
  try {
    const QJsonObject params{{QStringLiteral("p_user_id"), *userId_},
                             {QStringLiteral("p_device_id"), device_.resolve().id},
                             {QStringLiteral("p_qr_token"), qrTokenValue()}};
    // Read but not raised: a heartbeat must not make a claim or release under way look outdated,
    // while either of them makes this answer outdated.
    const quint64 turn = sessionTurn_;
    const QJsonValue answer = co_await backend_.rpc(QStringLiteral("touch_device_last_seen"), params);
    if (turn == sessionTurn_ && heartbeatRevokesSlot(answer)) markDisplaced();
  } catch (const std::exception& error) {
    qWarning().noquote() << "device slot: heartbeat failed:" << error.what();
  }
}

Task<bool> DeviceSlotService::releaseOnSignOut() {
  if (!userId_) co_return false;
  const quint64 turn = ++sessionTurn_;
  bool released = false;
  try {
    // Built inside the try block, so that even an unresolved device identity counts as a failed
    // release and the local sign-out below still happens.
    const QJsonObject params{{QStringLiteral("p_user_id"), *userId_},
                             {QStringLiteral("p_device_id"), device_.resolve().id},
                             {QStringLiteral("p_owner_uid"), ownerUid_.value_or(QString())},
                             {QStringLiteral("p_qr_token"), qrTokenValue()}};
    co_await backend_.rpc(QStringLiteral("release_device_slot"), params);
    released = true;
  } catch (const std::exception& error) {
    qWarning().noquote() << "device slot: release failed:" << error.what();
  }
  // A sign-in that began while the release waited owns the slot's state now.
  if (turn != sessionTurn_) co_return released;
  userId_.reset();
  ownerUid_.reset();
  slotState_.setValue(DeviceSlotIdle{});
  co_return released;
}

void DeviceSlotService::markDisplaced() {
  if (std::holds_alternative<DeviceSlotActive>(state())) slotState_.setValue(DeviceSlotDisplaced{});
}
