#pragma once

// runTask(): run a Task to its end from a test (never from application code).
//
//   TEST(Store, Loads) { EXPECT_EQ(runTask(service.load()), 3); }
//
// Starts the task, runs the Qt event loop (a nested QEventLoop, so deleteLater and queued
// resumptions work) until the task finishes, and returns its value or rethrows its exception.
// Throws std::runtime_error when it has not finished after `timeoutMs` (the task's frames are
// then destroyed: its awaiters disconnect and never resume), and TaskAbandoned when its chain
// was abandoned because an awaited context was destroyed. May be called any number of times,
// one after another, in one test; tasks spawned meanwhile keep running in later loops.
// Needs a QCoreApplication (tests/common/test_main.cpp creates one).

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "async/task.h"

namespace run_task_detail {

class Runner final : public task_detail::RootObserver {
public:
  void taskFinished() noexcept override { end(); }
  void taskAbandoned() noexcept override {
    abandoned_ = true;
    end();
  }

  bool ended() const { return ended_; }
  bool abandoned() const { return abandoned_; }

  // Runs the event loop until the task ends or the time runs out; true if it ended.
  bool runUntilEnded(int timeoutMs) {
    if (ended_) return true;
    QDeadlineTimer deadline(timeoutMs < 0 ? 0 : timeoutMs, Qt::PreciseTimer);
    QEventLoop loop;
    loop_ = &loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    while (!ended_ && !deadline.hasExpired()) {
      timer.start(std::max<qint64>(1, deadline.remainingTime()));
      // exec() returns -1 at once while the application is quitting (QCoreApplication::exit
      // was called): process events by hand then, the timer still ends the wait.
      if (loop.exec() == -1 && !ended_) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    loop_ = nullptr;
    return ended_;
  }

private:
  void end() {
    ended_ = true;
    if (loop_) loop_->quit();
  }

  QEventLoop* loop_ = nullptr;
  bool ended_ = false;
  bool abandoned_ = false;
};

}  // namespace run_task_detail

template <class T>
T runTask(Task<T> task, int timeoutMs = 30000) {
  if (!task.valid()) throw std::invalid_argument("runTask: empty Task");
  if (task.started()) throw std::logic_error("runTask: the task has already been started");
  run_task_detail::Runner runner;
  Task<T> owned = std::move(task);  // destroyed before `runner`, which it points to
  owned.handle().promise().startObserved(&runner);
  if (!runner.runUntilEnded(timeoutMs)) {
    throw std::runtime_error("runTask: the task did not finish within " + std::to_string(timeoutMs) + " ms");
  }
  if (runner.abandoned()) throw TaskAbandoned();
  return owned.handle().promise().takeValue();
}
