/*
 * Runs queued requests on a fixed set of threads, each with its own handlers. Large requests may
 * occupy only part of the threads, so small ones can overtake them. The queue, the stop flag and
 * the count of running large jobs change under one mutex.
 */
#include "request_workers.h"

#include <algorithm>

RequestWorkers::~RequestWorkers() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    // Waiting jobs are discarded without their done being called; jobs already running finish
    // before join returns.
    jobs_.clear();
  }
  ready_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

bool RequestWorkers::start(int count, const RequestHandlers::Shared& shared, QString* error) {
  for (int i = 0; i < count; ++i) {
    auto handlers = std::make_unique<RequestHandlers>(shared);
    if (!handlers->open(error)) {
      handlers_.clear();
      return false;
    }
    handlers_.push_back(std::move(handlers));
  }
  // A quarter of the workers, at least one: 8 gives 2, and 3 gives 1. Set before any thread starts
  // reading it.
  largeAtOnce_ = std::max(1, count / 4);
  for (const auto& handlers : handlers_) threads_.emplace_back([this, h = handlers.get()] { run(*h); });
  return true;
}

void RequestWorkers::post(HttpRequest request, Done done) {
  {
    const std::lock_guard lock(mutex_);
    jobs_.push_back(Job{std::move(request), std::move(done)});
  }
  ready_.notify_one();
}

// Call with mutex_ held; the iterator holds only until the queue changes. With the large limit
// reached, a queue of large, small yields the small one.
std::deque<RequestWorkers::Job>::iterator RequestWorkers::nextJob() {
  if (largeRunning_ < largeAtOnce_) return jobs_.begin();
  return std::find_if(jobs_.begin(), jobs_.end(), [](const Job& job) { return !job.request.isLarge(); });
}

void RequestWorkers::run(RequestHandlers& handlers) {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] { return stopping_ || nextJob() != jobs_.end(); });
      if (stopping_) return;
      const auto next = nextJob();
      job = std::move(*next);
      jobs_.erase(next);
      if (job.request.isLarge()) ++largeRunning_;
    }
    // Remembered now, because the request is emptied before the count is lowered.
    const bool large = job.request.isLarge();
    HttpReply reply = handlers.dispatch(job.request);
    job.request = HttpRequest();  // the body goes before the answer is handed over
    // Called on the worker's thread with the mutex released, so it may post further work.
    job.done(std::move(reply));
    if (large) {
      {
        const std::lock_guard lock(mutex_);
        --largeRunning_;
      }
      // A large job left waiting may be taken now, by any free worker.
      ready_.notify_all();
    }
  }
}
