#pragma once

#include "async/task.h"

#include <QString>
#include <chrono>

// Whether the network is usable: a name lookup of `hostName` that must answer within `timeout`.
// True when it returns at least one address whose raw bytes are not empty; false on a time-out,
// on no address and on any error. Never throws.
Task<bool> lookupSucceeds(QString hostName, std::chrono::milliseconds timeout);
