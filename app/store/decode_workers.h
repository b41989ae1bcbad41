#pragma once

#include "base/text_pool.h"
#include "store/compact_body.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

// What one thread needs to decode stored rows: the texts it shares between the rows it reads, and
// an inflater for compact bodies. Each belongs to one thread at a time.
struct RowDecoding {
  TextPool texts;
  BodyInflater inflater;
};

// One piece of decoding work: a run of rows read into records. `run` is called once, on whichever
// thread takes the job, with that thread's RowDecoding; what it throws is kept and rethrown by
// DecodeWorkers::finish on the thread that waits for the job.
class DecodeJob {
public:
  DecodeJob() = default;
  virtual ~DecodeJob() = default;
  DecodeJob(const DecodeJob&) = delete;
  DecodeJob& operator=(const DecodeJob&) = delete;

protected:
  virtual void run(RowDecoding& decoding) = 0;

private:
  friend class DecodeWorkers;
  enum class Stage { idle, queued, running, done };
  Stage stage_ = Stage::idle;
  std::exception_ptr error_;
};

// Runs decode jobs on worker threads while the calling thread goes on reading rows.
//
// The rules that keep it simple:
// - Only the thread that made it submits and finishes jobs; a job and what it decodes into stay
//   the caller's, and the caller reads a job's results only after finish() answered for it.
// - Workers touch nothing but their own job and their own RowDecoding: a job reads rows that were
//   copied out of the statement, never the statement or the database.
// - A job not yet taken by a worker when the caller finishes it runs on the caller, so that the
//   caller never sits idle while work waits; without workers every job runs that way, on the
//   caller, in the order submitted.
// - Destroying it (also when the caller leaves by an exception) drops the jobs not yet taken and
//   waits for the ones being run, so no worker outlives the jobs it was given.
class DecodeWorkers {
public:
  // `decodings[0]` is the caller's; one worker thread is started for each further one.
  explicit DecodeWorkers(std::span<RowDecoding* const> decodings);
  ~DecodeWorkers();
  DecodeWorkers(const DecodeWorkers&) = delete;
  DecodeWorkers& operator=(const DecodeWorkers&) = delete;

  // Queues `job`, which must live until it is finished or this is destroyed.
  void submit(DecodeJob& job);
  // Whether `job` has been run, without waiting.
  bool isDone(const DecodeJob& job);
  // Waits until `job` has been run (running it here when no worker has taken it), then rethrows
  // what it threw.
  void finish(DecodeJob& job);
  // Runs queued jobs here, oldest first, while more than `most` wait: a caller that reads rows
  // faster than the workers decode them helps instead of piling up rows.
  void helpWhileMoreThan(std::size_t most);

private:
  void work(RowDecoding& decoding);
  // Takes the oldest queued job, if any, and runs it on this thread.
  bool runOne(std::unique_lock<std::mutex>& lock, RowDecoding& decoding);

  RowDecoding& callers_;
  std::mutex mutex_;
  std::condition_variable queued_;  // a job was queued, or the workers are to stop
  std::condition_variable done_;    // a job was run
  std::deque<DecodeJob*> queue_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};
