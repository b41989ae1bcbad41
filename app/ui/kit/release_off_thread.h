#pragma once

// Lets a large value go on a worker thread. Freeing half a million rows of strings takes long
// enough to be felt on the UI thread; a worker can do it while the window goes on. The caller
// must hold no other copy that it drops later, or the last copy is still freed where it falls.

#include <QThreadPool>
#include <utility>

template <typename Value>
void releaseOffThread(Value value) {
  QThreadPool::globalInstance()->start([value = std::move(value)]() mutable { value = Value(); });
}
