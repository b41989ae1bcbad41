#pragma once

// spawn(): start a task without waiting for it (fire and forget).
//
//   spawn(syncService.syncNow());                       // a Task value
//   spawn([this] { return refreshFromBackend(); });     // a callable returning a Task
//
// - The task starts at once and runs synchronously up to its first suspension; spawn returns then.
// - Its result is discarded. An exception that leaves it is caught and printed with qWarning
//   ("UNCAUGHT ZONE ERROR: <what()>", then a "STACK TRACE:" line); it never reaches the caller and never ends the
//   process.
// - The frame frees itself when the task ends, or when its chain is abandoned because an
//   awaited context was destroyed (see awaiters.h).
// - spawn(callable) keeps the callable (and so a lambda's captures) alive until the task ends:
//   use it for lambda coroutines with captures. spawn(f()) with a capturing temporary lambda f
//   would leave the task reading a destroyed closure after its first suspension.
// - UI thread only.

#include <concepts>
#include <type_traits>
#include <utility>

#include "async/task.h"

template <class T>
void spawn(Task<T> task) {
  if (!task.valid()) return;
  if (task.started()) throw std::logic_error("spawn: the task has already been started");
  task.release().promise().startSpawned();
}

namespace task_detail {
template <class>
inline constexpr bool isTask = false;
template <class T>
inline constexpr bool isTask<Task<T>> = true;

template <class F>
Task<typename std::invoke_result_t<F&>::value_type> callKeepingAlive(F f) {
  co_return co_await f();
}
}  // namespace task_detail

template <class F>
requires std::invocable < std::decay_t<F>
& > &&task_detail::isTask<std::invoke_result_t<std::decay_t<F>&>> void spawn(F&& callable) {
  // The callable is a parameter of a coroutine, so it is moved into that coroutine's frame and
  // lives as long as the task.
  spawn(task_detail::callKeepingAlive<std::decay_t<F>>(std::forward<F>(callable)));
}
