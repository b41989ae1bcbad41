/*
 * Empties the holder's pointer before the coroutine is created and gives the coroutine its own
 * copy, so a second call finds null and ends without a backend call.
 */
#include "access/channel_removal.h"

#include "remote/backend_client.h"

#include <QDebug>
#include <utility>

namespace {

Task<> leaveChannel(BackendClient* backend, RealtimeChannel* channel) {
  if (!channel) co_return;
  try {
    co_await backend->removeChannel(channel);
  } catch (const std::exception& error) {
    qWarning().noquote() << "leaving a realtime channel failed:" << error.what();
  }
}

}  // namespace

Task<> removeHeldChannel(BackendClient& backend, RealtimeChannel*& channel) {
  return leaveChannel(&backend, std::exchange(channel, nullptr));
}
