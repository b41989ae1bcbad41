/*
 * Worker threads and the caller take jobs from one queue, and one mutex guards the queue, the stop
 * flag and each job's stage. A job goes from idle through queued and running to done, and the
 * mutex is let go while its own code runs. Whoever sees "done" under the mutex therefore also sees
 * the job's results and its kept exception.
 */
#include "store/decode_workers.h"

#include <stdexcept>
#include <system_error>

// `decodings` must hold at least the caller's entry; three entries start two threads.
DecodeWorkers::DecodeWorkers(std::span<RowDecoding* const> decodings) : callers_(*decodings.front()) {
  threads_.reserve(decodings.size() - 1);
  try {
    for (RowDecoding* decoding : decodings.subspan(1)) threads_.emplace_back([this, decoding] { work(*decoding); });
  } catch (const std::system_error&) {
    // A thread that could not be started leaves its share to the others and the caller.
  }
}

DecodeWorkers::~DecodeWorkers() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  queued_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void DecodeWorkers::submit(DecodeJob& job) {
  {
    const std::lock_guard lock(mutex_);
    job.stage_ = DecodeJob::Stage::queued;
    queue_.push_back(&job);
  }
  queued_.notify_one();
}

bool DecodeWorkers::isDone(const DecodeJob& job) {
  const std::lock_guard lock(mutex_);
  return job.stage_ == DecodeJob::Stage::done;
}

void DecodeWorkers::finish(DecodeJob& job) {
  std::unique_lock lock(mutex_);
  // An idle job is in no queue, so waiting for it would never end.
  if (job.stage_ == DecodeJob::Stage::idle) throw std::logic_error("a decode job finished before it was submitted");
  // Jobs queued before this one are run first, in their order, as the workers would.
  while (job.stage_ == DecodeJob::Stage::queued) runOne(lock, callers_);
  done_.wait(lock, [&] { return job.stage_ == DecodeJob::Stage::done; });
  if (job.error_) std::rethrow_exception(job.error_);
}

void DecodeWorkers::helpWhileMoreThan(std::size_t most) {
  std::unique_lock lock(mutex_);
  while (queue_.size() > most) runOne(lock, callers_);
}

void DecodeWorkers::work(RowDecoding& decoding) {
  std::unique_lock lock(mutex_);
  while (true) {
    // The condition is tested before sleeping, so a job queued while every worker was busy is
    // still found.
    queued_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    runOne(lock, decoding);
  }
}

bool DecodeWorkers::runOne(std::unique_lock<std::mutex>& lock, RowDecoding& decoding) {
  if (queue_.empty()) return false;
  DecodeJob& job = *queue_.front();
  queue_.pop_front();
  job.stage_ = DecodeJob::Stage::running;
  // The job has already left the queue, so no other thread can take it while the mutex is free.
  lock.unlock();
  try {
    job.run(decoding);
  } catch (...) {
    job.error_ = std::current_exception();
  }
  lock.lock();
  job.stage_ = DecodeJob::Stage::done;
  done_.notify_all();
  return true;
}
