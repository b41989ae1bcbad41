/*
 * Passes one turn from write to write. busy_ stays true during a hand-over, so an acquire that
 * arrives before the chosen waiter resumes queues up instead of starting a second write. The queue
 * keeps weak pointers only; the waiting coroutine owns its entry.
 */
#include "sync/business_write_queue.h"

#include <utility>

WriteTurn::WriteTurn(WriteTurn&& other) noexcept : queue_(std::exchange(other.queue_, nullptr)) {}

WriteTurn& WriteTurn::operator=(WriteTurn&& other) noexcept {
  if (this != &other) {
    // The turn held so far is passed on first: overwriting the pointer alone would leave the queue
    // busy for good.
    release();
    queue_ = std::exchange(other.queue_, nullptr);
  }
  return *this;
}

WriteTurn::~WriteTurn() { release(); }

void WriteTurn::release() noexcept {
  if (BusinessWriteQueue* queue = std::exchange(queue_, nullptr)) queue->release();
}

BusinessWriteQueue::HandOverGuard::~HandOverGuard() {
  if (waiter->handedOver && !waiter->claimed) queue->release();
}

Task<WriteTurn> BusinessWriteQueue::acquire() {
  if (!busy_) {
    busy_ = true;
    co_return WriteTurn(this);
  }
  auto waiter = std::make_shared<Waiter>();
  waiting_.push_back(waiter);
  HandOverGuard guard{waiter, this};
  co_await waiter->granted.wait();
  waiter->claimed = true;
  co_return WriteTurn(this);
}

void BusinessWriteQueue::release() noexcept {
  while (!waiting_.empty()) {
    std::shared_ptr<Waiter> next = waiting_.front().lock();
    waiting_.pop_front();
    if (!next) continue;  // its task was destroyed while it waited
    next->handedOver = true;
    next->granted.fire();
    return;
  }
  busy_ = false;
}
