#pragma once

#include "http_message.h"
#include "request_handlers.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Serves requests on a few threads, each with its own handlers and database connection, so
// that parsing a large body or a long database call never holds the event loop that reads
// other clients' requests. Requests wait in arrival order for the next free worker, except that
// requests with large bodies (long to parse and to store) hold at most a quarter of the workers
// at once: whatever large bodies arrive, the others keep serving the small requests, and the
// database is not kept busy with large bodies on every connection.
class RequestWorkers {
public:
  using Done = std::function<void(HttpReply reply)>;

  RequestWorkers() = default;
  RequestWorkers(const RequestWorkers&) = delete;
  RequestWorkers& operator=(const RequestWorkers&) = delete;
  // Lets the requests being served finish, drops those still waiting, and joins the threads.
  ~RequestWorkers();

  // Opens `count` workers' connections and starts their threads; false with the reason when a
  // connection cannot be opened (no thread is started then).
  bool start(int count, const RequestHandlers::Shared& shared, QString* error);

  // Queues the request; `done` is called once with its answer, on a worker's thread.
  void post(HttpRequest request, Done done);

private:
  struct Job {
    HttpRequest request;
    Done done;
  };
  void run(RequestHandlers& handlers);
  // The first waiting job a free worker may take now, or none; called under the lock.
  std::deque<Job>::iterator nextJob();

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  int largeRunning_ = 0;
  int largeAtOnce_ = 1;
  std::vector<std::unique_ptr<RequestHandlers>> handlers_;
  std::vector<std::thread> threads_;
};
