#include "async/task.h"

#include <QByteArray>
#include <QtGlobal>
#include <utility>

namespace task_detail {

namespace {

// What a spawned task's failure prints: the message of a std::exception, else a generic text.
QByteArray describe(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QByteArray(e.what());
  } catch (...) {
    return QByteArrayLiteral("unknown exception (not derived from std::exception)");
  }
}

}  // namespace

// The innermost running trampoline's slot for the next coroutine to resume (null: none runs).
thread_local std::coroutine_handle<>* nextSlot = nullptr;

void resumeCoroutine(std::coroutine_handle<> coroutine) noexcept {
  std::coroutine_handle<> next;
  std::coroutine_handle<>* const outer = std::exchange(nextSlot, &next);
  while (coroutine) {
    coroutine.resume();
    coroutine = std::exchange(next, {});
  }
  nextSlot = outer;
}

void transferTo(std::coroutine_handle<> next) noexcept {
  if (nextSlot) {
    *nextSlot = next;
  } else {
    resumeCoroutine(next);  // a coroutine resumed by foreign code: start a loop here
  }
}

void PromiseBase::onFinalSuspend() noexcept {
  finished_ = true;
  switch (mode_) {
    case Mode::Awaited:
      transferTo(continuation_);  // back to the awaiting coroutine
      return;
    case Mode::Spawned:
      // Nothing awaited this task, so nothing else will report its error: print it in the form
      // of every uncaught error of the application. C++ keeps no trace of where it was thrown.
      if (error_) qWarning("UNCAUGHT ZONE ERROR: %s\nSTACK TRACE:\n(spawned task)", describe(error_).constData());
      self_.destroy();  // the frame owns itself; `this` is gone after this line
      return;
    case Mode::Observed:
      observer_->taskFinished();
      return;
    case Mode::NotStarted:
      return;
  }
}

void PromiseBase::startSpawned() noexcept {
  mode_ = Mode::Spawned;
  resumeCoroutine(self_);
}

void PromiseBase::startObserved(RootObserver* observer) noexcept {
  mode_ = Mode::Observed;
  observer_ = observer;
  resumeCoroutine(self_);
}

void PromiseBase::abandonChain() noexcept {
  PromiseBase* root = this;
  while (root->mode_ == Mode::Awaited && root->parent_) root = root->parent_;
  switch (root->mode_) {
    case Mode::Spawned:
      // Destroys the root frame; the Task objects held in it destroy their frames in turn, down
      // to the suspended frame whose awaiter called us.
      root->self_.destroy();
      break;
    case Mode::Observed:
      // runTask owns the root Task and destroys the chain when its loop returns.
      root->observer_->taskAbandoned();
      break;
    case Mode::Awaited:
    case Mode::NotStarted:
      break;
  }
}

}  // namespace task_detail
