#pragma once

#include "async/awaiters.h"

#include <QObject>
#include <QPointer>
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

// Suspends a Task coroutine until `sender` emits `signal` (arguments are dropped). A signal
// emitted before the co_await starts is not seen, so check the state first and await only when
// the event is still to come. Any number of coroutines may await the same signal: each has its
// own connection and each is resumed.
//
// The chain is abandoned when the context is destroyed first, or when the sender is destroyed
// before emitting (see async/awaiters.h). A sender destroyed right after emitting does not stop
// the resumption. Throws std::invalid_argument for a null sender.
template <class Sender, class Signal>
class SignalAwaiter {
public:
  SignalAwaiter(Sender* sender, Signal signal, QObject* context) noexcept
      : sender_(sender), signal_(signal), point_(context) {}

  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> coroutine) {
    point_.suspend(coroutine);
    point_.abandonIfDestroyedBeforeCompletion(sender_);
    QObject::connect(sender_, signal_, point_.guard(), [this] { point_.complete(); });
  }
  void await_resume() const noexcept {}

private:
  Sender* sender_;
  Signal signal_;
  task_detail::SuspendPoint point_;
};

template <class Sender, class Signal>
SignalAwaiter<Sender, Signal> awaitSignal(Sender* sender, Signal signal, QObject* context = nullptr) {
  if (sender == nullptr) throw std::invalid_argument("awaitSignal: null sender");
  return SignalAwaiter<Sender, Signal>(sender, signal, context);
}

// A one-time event that coroutines can wait for, with no signal behind it:
//
//   OneShotEvent done;  ...  somewhere: done.fire();  ...  co_await done.wait();
//
// Waiting after fire() does not suspend. Every coroutine waiting when fire() is called is
// resumed. An event destroyed before it fired abandons the chains still waiting for it, as a
// destroyed sender does; one destroyed after firing lets them resume.
class OneShotEvent {
public:
  class Awaiter {
  public:
    Awaiter(OneShotEvent& event, QObject* context) noexcept
        : event_(event.lifetime_.get()), owner_(&event), point_(context) {}
    Awaiter(const Awaiter&) = delete;
    Awaiter& operator=(const Awaiter&) = delete;
    ~Awaiter() {
      if (event_) owner_->forget(&point_);
    }
    bool await_ready() const noexcept { return owner_->fired_; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> coroutine) {
      point_.suspend(coroutine);
      point_.abandonIfDestroyedBeforeCompletion(event_);
      owner_->waiters_.push_back(&point_);
    }
    void await_resume() const noexcept {}

  private:
    // Null once the event is gone; `owner_` is then never touched again.
    QPointer<QObject> event_;
    OneShotEvent* owner_;
    task_detail::SuspendPoint point_;
  };

  OneShotEvent() = default;
  OneShotEvent(const OneShotEvent&) = delete;
  OneShotEvent& operator=(const OneShotEvent&) = delete;
  ~OneShotEvent() {
    // First, while the list is intact: waiters that were not completed are abandoned here.
    lifetime_.reset();
  }

  void fire() {
    if (fired_) return;
    fired_ = true;
    for (task_detail::SuspendPoint* waiter : std::exchange(waiters_, {})) waiter->complete();
  }
  bool fired() const { return fired_; }
  Awaiter wait(QObject* context = nullptr) { return Awaiter(*this, context); }

private:
  void forget(task_detail::SuspendPoint* waiter) { std::erase(waiters_, waiter); }

  bool fired_ = false;
  std::vector<task_detail::SuspendPoint*> waiters_;
  // Its destroyed() signal tells the waiters that the event is gone.
  std::unique_ptr<QObject> lifetime_ = std::make_unique<QObject>();
};
