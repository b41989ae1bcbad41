#pragma once

// Task<T>: the application's coroutine type (C++20).
//
//   Task<int> answer() { co_await delay(10ms); co_return 42; }
//   Task<> caller()    { int v = co_await answer(); ... }
//
// Rules
// - Lazy: calling a coroutine function creates its frame but runs nothing. The body starts when
//   the Task is co_awaited (by another Task coroutine), spawned (spawn.h) or run by runTask (tests).
// - Exactly one awaiter: a Task is awaited once; awaiting it again, or awaiting an empty
//   (moved-from) Task, throws std::logic_error in the awaiting coroutine.
// - Result or exception: `co_await task` gives the co_returned value, or rethrows the exception
//   that left the task's body. Exceptions therefore travel up a chain of awaits unchanged.
// - Symmetric transfer: starting a child and returning to the parent do not nest calls (a
//   trampoline, see transferTo below), so a loop that awaits a million tasks which complete at
//   once, or a chain a hundred thousand deep, does not grow the stack, at any optimisation level.
// - Threads: coroutines run on the UI thread. Awaiters of outside events (awaiters.h) resume
//   their coroutine from the Qt event loop of the UI thread, never from inside the signal that
//   completed them and never on a worker thread.
// - Ownership: the Task object owns the frame. Destroying a Task that has not finished destroys
//   its frame and, through the Task objects held in it, the whole chain below it; an awaiter
//   destroyed this way disconnects everything and never resumes.
// - Abandoning a chain (context destroyed, see awaiters.h): every frame of the chain, from the
//   suspended coroutine up to its root (the spawned task, or the task runTask runs), is
//   destroyed without being resumed; local objects are destroyed as usual, no catch block or
//   code after the suspension point runs. runTask then throws TaskAbandoned.
// - Lambda coroutines: a lambda's captures live in the closure, not in the frame.
//   `spawn([this, id]() -> Task<> {...}())` reads a dead closure after the first suspension,
//   because the temporary closure dies when spawn returns; write `spawn([this, id]() -> Task<>
//   {...})` (spawn(callable) keeps the closure alive) or pass values as parameters, which are
//   copied into the frame. `co_await lambda()` on a named lambda is fine: it outlives the await.
// - GCC 12 fault (the compiler of Debian 12): an aggregate temporary created inside a co_await
//   expression is destroyed twice (double free, use after free). Aggregates include every
//   lambda with captures and every brace-initialised struct without constructors. So never write
//       co_await runOnWorker([pw, salt] { return derive(pw, salt); });   // double free
//       co_await service.save(Record{id, name});                        // double free
//   but name the object on the line before and move it in:
//       auto job = [pw, salt] { return derive(pw, salt); };
//       co_await runOnWorker(std::move(job));
//   Class types with constructors (QString, QJsonObject, std::string, std::unique_ptr ...) and
//   captureless lambdas are not affected. A sanitizer build (MEROVANE_SANITIZE=ON) reports such
//   mistakes as a double free.

#include <coroutine>
#include <exception>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

template <class T = void>
class Task;

// Thrown by runTask when the task's chain was abandoned because a context was destroyed.
class TaskAbandoned : public std::runtime_error {
public:
  TaskAbandoned() : std::runtime_error("task abandoned: the context it waited on was destroyed") {}
};

namespace task_detail {

// Control transfer between coroutines (symmetric transfer) without stack growth.
//
// Returning the next coroutine's handle from await_suspend is only a tail call when the
// compiler makes it one; GCC 12 does not at -O0 nor under AddressSanitizer, and a loop awaiting
// a million tasks that finish at once then overflows the stack. So every
// resumption runs from a small loop (a trampoline): a coroutine that hands control to another
// (starting an awaited child, or returning to the awaiting parent) records it with transferTo()
// and suspends; the loop then resumes it. The stack stays at one coroutine deep.
//
// resumeCoroutine() is the only way in from outside: awaiters resuming from the event loop,
// spawn() and runTask() use it. Each call runs its own loop, so a nested event loop inside a
// coroutine (a modal dialog, runTask) resumes other coroutines correctly.
void resumeCoroutine(std::coroutine_handle<> coroutine) noexcept;
// From await_suspend only: resume `next` once the current coroutine has suspended.
void transferTo(std::coroutine_handle<> next) noexcept;

// Something outside the coroutine world that started a root task and wants to hear how it ended
// (runTask). Both calls happen on the UI thread; neither may destroy the task.
class RootObserver {
public:
  virtual void taskFinished() noexcept = 0;
  virtual void taskAbandoned() noexcept = 0;

protected:
  ~RootObserver() = default;
};

class PromiseBase {
public:
  enum class Mode : unsigned char {
    NotStarted,  // created, nothing ran yet
    Awaited,     // started by co_await; `continuation` and `parent` are set
    Spawned,     // started by spawn(): owns itself, frees itself at the end
    Observed,    // started by runTask(): the Task object owns it, `observer` hears the end
  };

  std::suspend_always initial_suspend() noexcept { return {}; }

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> self) noexcept {
      self.promise().onFinalSuspend();
    }
    void await_resume() const noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }

  void unhandled_exception() noexcept { error_ = std::current_exception(); }

  // The body ended (value or exception): hand control to whoever waits. Defined in task.cpp.
  void onFinalSuspend() noexcept;

  // Start this (not yet started) task as the root of a chain.
  void startSpawned() noexcept;  // resumes it; frees the frame when it ends
  void startObserved(RootObserver* observer) noexcept;

  // Abandons the chain this frame belongs to: finds the root and either destroys it (spawned)
  // or tells its observer (runTask). The caller must not touch the frame afterwards.
  void abandonChain() noexcept;

  Mode mode() const noexcept { return mode_; }
  bool started() const noexcept { return mode_ != Mode::NotStarted; }
  bool finished() const noexcept { return finished_; }
  void rethrowIfFailed() const {
    if (error_) std::rethrow_exception(error_);
  }

  // Called by the Task awaiter when `parent` co_awaits this task.
  void attach(PromiseBase* parent, std::coroutine_handle<> continuation) noexcept {
    mode_ = Mode::Awaited;
    parent_ = parent;
    continuation_ = continuation;
  }

  std::coroutine_handle<> self_;

private:
  std::coroutine_handle<> continuation_;
  PromiseBase* parent_ = nullptr;
  RootObserver* observer_ = nullptr;
  std::exception_ptr error_;
  Mode mode_ = Mode::NotStarted;
  bool finished_ = false;
};

template <class T>
class Promise : public PromiseBase {
public:
  Task<T> get_return_object() noexcept;

  template <class U = T>
  requires std::is_convertible_v<U&&, T>
  void return_value(U&& value) noexcept(std::is_nothrow_constructible_v<T, U&&>) {
    value_.emplace(std::forward<U>(value));
  }

  T takeValue() {
    rethrowIfFailed();
    return std::move(*value_);
  }

private:
  std::optional<T> value_;
};

template <>
class Promise<void> : public PromiseBase {
public:
  Task<void> get_return_object() noexcept;
  void return_void() noexcept {}
  void takeValue() { rethrowIfFailed(); }
};

template <class P>
inline constexpr bool isTaskPromise = std::is_base_of_v<PromiseBase, P>;

}  // namespace task_detail

template <class T>
class [[nodiscard]] Task {
  static_assert(!std::is_reference_v<T>, "Task<T&> is not supported; return a pointer or a value");

public:
  using promise_type = task_detail::Promise<T>;
  using value_type = T;

  Task() noexcept = default;
  explicit Task(std::coroutine_handle<promise_type> h) noexcept : handle_(h) {}
  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { reset(); }

  // True when this object holds a coroutine (not default-constructed or moved from).
  bool valid() const noexcept { return bool(handle_); }
  explicit operator bool() const noexcept { return valid(); }
  bool started() const noexcept { return handle_ && handle_.promise().started(); }
  bool finished() const noexcept { return handle_ && handle_.promise().finished(); }

  struct Awaiter {
    std::coroutine_handle<promise_type> handle;

    bool await_ready() const {
      if (!handle) throw std::logic_error("co_await on an empty Task");
      if (handle.promise().started()) throw std::logic_error("Task awaited twice: a Task has exactly one awaiter");
      return false;
    }
    template <class P>
    void await_suspend(std::coroutine_handle<P> caller) noexcept {
      static_assert(task_detail::isTaskPromise<P>, "a Task can only be awaited from a Task coroutine");
      handle.promise().attach(&caller.promise(), caller);
      task_detail::transferTo(handle);  // start the child without growing the stack
    }
    T await_resume() { return handle.promise().takeValue(); }
  };

  Awaiter operator co_await() & noexcept { return Awaiter{handle_}; }
  Awaiter operator co_await() && noexcept { return Awaiter{handle_}; }

  // For spawn() and runTask(); application code uses co_await.
  std::coroutine_handle<promise_type> handle() const noexcept { return handle_; }
  std::coroutine_handle<promise_type> release() noexcept { return std::exchange(handle_, {}); }

private:
  void reset() noexcept {
    if (handle_) std::exchange(handle_, {}).destroy();
  }

  std::coroutine_handle<promise_type> handle_;
};

namespace task_detail {

template <class T>
Task<T> Promise<T>::get_return_object() noexcept {
  auto h = std::coroutine_handle<Promise<T>>::from_promise(*this);
  self_ = h;
  return Task<T>(h);
}

inline Task<void> Promise<void>::get_return_object() noexcept {
  auto h = std::coroutine_handle<Promise<void>>::from_promise(*this);
  self_ = h;
  return Task<void>(h);
}

}  // namespace task_detail
