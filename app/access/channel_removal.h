#pragma once

#include "async/task.h"

class BackendClient;
class RealtimeChannel;

// Takes `channel` (nothing when null) and leaves it; the pointer is cleared before the wait, so
// that a start arriving meanwhile sees no channel. A failure is printed, never thrown.
Task<> removeHeldChannel(BackendClient& backend, RealtimeChannel*& channel);
