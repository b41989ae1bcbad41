#pragma once

#include "async/awaiters.h"

#include <QObject>

// Suspends a Task coroutine until `sender` emits `signal` (arguments are dropped). A signal
// emitted before the co_await starts is not seen, so check the state first and await only when
// the event is still to come. The chain is abandoned when the sender or the context is destroyed
// first (see async/awaiters.h).
template <class Sender, class Signal>
class SignalAwaiter {
public:
  SignalAwaiter(Sender* sender, Signal signal, QObject* context) noexcept
      : sender_(sender), signal_(signal), point_(context) {}

  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> coroutine) {
    point_.suspend(coroutine);
    point_.abandonIfDestroyed(sender_);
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
  return SignalAwaiter<Sender, Signal>(sender, signal, context);
}

// A one-time event a single coroutine can wait for, with no signal behind it:
//
//   OneShotEvent done;  ...  somewhere: done.fire();  ...  co_await done.wait();
//
// Waiting after fire() does not suspend.
class OneShotEvent {
public:
  class Awaiter {
  public:
    Awaiter(OneShotEvent& event, QObject* context) noexcept : event_(event), point_(context) {}
    ~Awaiter() {
      if (event_.waiter_ == &point_) event_.waiter_ = nullptr;
    }
    bool await_ready() const noexcept { return event_.fired_; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> coroutine) {
      point_.suspend(coroutine);
      event_.waiter_ = &point_;
    }
    void await_resume() const noexcept {}

  private:
    OneShotEvent& event_;
    task_detail::SuspendPoint point_;
  };

  void fire() {
    if (fired_) return;
    fired_ = true;
    if (waiter_) waiter_->complete();
  }
  bool fired() const { return fired_; }
  Awaiter wait(QObject* context = nullptr) { return Awaiter(*this, context); }

private:
  bool fired_ = false;
  task_detail::SuspendPoint* waiter_ = nullptr;
};
