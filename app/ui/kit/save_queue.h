#pragma once

// Runs a sheet's autosave one at a time without dropping a request: a request made while a save
// runs gives exactly one more save after it, however many requests come meanwhile, so what was
// typed during a save is stored by the next one. Widget-free.
//
//   SaveQueue saves([this] { return autosave(); });
//   co_await saves.request();   // done once a save that began after this call has ended
//
// A request made during a save completes when the rerun that covers it ends, and rethrows that
// rerun's error, so the caller can show it; the request that started the saves completes once no
// more is asked for, with its own save's error. Leaving a sheet therefore waits for every save. The queue's state outlives the queue while a save runs: the save itself must
// check that its page is still there after every await.

#include "async/task.h"

#include <exception>
#include <functional>
#include <memory>

class SaveQueue {
public:
  using Save = std::function<Task<>()>;

  explicit SaveQueue(Save save);

  Task<> request();
  bool isSaving() const;

private:
  struct Round;
  struct State;
  static Task<> run(std::shared_ptr<State> state);
  std::shared_ptr<State> state_;
};
