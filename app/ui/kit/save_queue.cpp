#include "ui/kit/save_queue.h"

#include "async/signal_awaiter.h"

#include <utility>

// One save that requests are waiting for: its end, and its error.
struct SaveQueue::Round {
  OneShotEvent done;
  std::exception_ptr error;
};

struct SaveQueue::State {
  Save save;
  bool saving = false;
  // The one save to run after the current one; every request made meanwhile waits for it.
  std::shared_ptr<Round> next;
};

SaveQueue::SaveQueue(Save save) : state_(std::make_shared<State>()) { state_->save = std::move(save); }

bool SaveQueue::isSaving() const { return state_->saving; }

Task<> SaveQueue::request() {
  std::shared_ptr<State> state = state_;
  if (state->saving) {
    if (!state->next) state->next = std::make_shared<Round>();
    const std::shared_ptr<Round> round = state->next;
    co_await round->done.wait();
    if (round->error) std::rethrow_exception(round->error);
    co_return;
  }
  co_await run(std::move(state));
}

Task<> SaveQueue::run(std::shared_ptr<State> state) {
  state->saving = true;
  std::exception_ptr error;
  try {
    co_await state->save();
  } catch (...) {
    error = std::current_exception();
  }
  while (state->next) {
    const std::shared_ptr<Round> round = std::exchange(state->next, nullptr);
    try {
      co_await state->save();
    } catch (...) {
      round->error = std::current_exception();
    }
    round->done.fire();
  }
  state->saving = false;
  if (error) std::rethrow_exception(error);
}
