#pragma once

// One business write at a time.
//
//   WriteTurn turn = co_await queue.acquire();   // waits while another write holds the turn
//   ... the write's checks, its local step and its bookkeeping ...
//   // the turn passes to the next waiting write when `turn` is destroyed
//
// Rules
// - Every business write takes a turn, direct writes included, so a write that starts while
//   another one awaits (a network call, a timer) waits its turn instead of running in the middle
//   of it. Turns are granted in the order they were asked for.
// - A write called from inside another write does not take a turn: it runs within the running
//   write, which hands it its WriteContext explicitly (write_context.h). Asking for a second turn
//   from inside a turn would wait forever.
// - A task that waits for a turn and is destroyed before it gets one leaves the queue; one that is
//   destroyed after being granted the turn but before resuming passes the turn on.
// - The queue must outlive every turn and every waiting task. UI thread only.

#include "async/signal_awaiter.h"
#include "async/task.h"

#include <deque>
#include <memory>

class BusinessWriteQueue;

// The right to run the one business write: held while the object lives. Move-only.
class WriteTurn {
public:
  WriteTurn() = default;
  WriteTurn(WriteTurn&& other) noexcept;
  WriteTurn& operator=(WriteTurn&& other) noexcept;
  WriteTurn(const WriteTurn&) = delete;
  WriteTurn& operator=(const WriteTurn&) = delete;
  ~WriteTurn();

  bool held() const { return queue_ != nullptr; }

private:
  friend class BusinessWriteQueue;
  explicit WriteTurn(BusinessWriteQueue* queue) : queue_(queue) {}
  void release() noexcept;

  BusinessWriteQueue* queue_ = nullptr;
};

class BusinessWriteQueue {
public:
  BusinessWriteQueue() = default;
  BusinessWriteQueue(const BusinessWriteQueue&) = delete;
  BusinessWriteQueue& operator=(const BusinessWriteQueue&) = delete;

  // The turn, at once when no write runs, else when every write that asked before has ended.
  Task<WriteTurn> acquire();

  // Whether a write holds the turn.
  bool busy() const { return busy_; }

private:
  friend class WriteTurn;

  struct Waiter {
    OneShotEvent granted;
    bool handedOver = false;  // granted the turn; it now owns it until it resumes or is destroyed
    bool claimed = false;     // resumed and took the turn
  };
  // Passes a turn that was handed to a waiter destroyed before it resumed.
  struct HandOverGuard {
    std::shared_ptr<Waiter> waiter;
    BusinessWriteQueue* queue;
    ~HandOverGuard();
  };

  void release() noexcept;

  bool busy_ = false;
  std::deque<std::weak_ptr<Waiter>> waiting_;
};
