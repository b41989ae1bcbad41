#include "request_workers.h"

RequestWorkers::~RequestWorkers() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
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

void RequestWorkers::run(RequestHandlers& handlers) {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    HttpReply reply = handlers.dispatch(job.request);
    job.request = HttpRequest();  // the body goes before the answer is handed over
    job.done(std::move(reply));
  }
}
