// The window's worker threads under a test's control: every thread the
// window starts is counted, may be held at its start until the test lets it
// run, and can be refused as the system would refuse it. The test waits for
// threads to end on a condition, never by sleeping, and no thread outlives
// the object (held ones that were never let go are dropped unrun).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zv::testing {

class WorkerThreads {
 public:
  WorkerThreads();
  ~WorkerThreads();
  WorkerThreads(const WorkerThreads&) = delete;
  WorkerThreads& operator=(const WorkerThreads&) = delete;

  // Threads started from now on wait at their start until `release`.
  void hold(bool on);
  // Threads started from now on are refused with this reason (none: made).
  void refuse(std::optional<std::string> reason);
  // Lets the held thread of this start index run.
  void release(size_t index);
  // Waits until the thread of this index has ended.
  void wait_ended(size_t index);
  // Waits until every thread that was let run has ended.
  void wait_idle();
  // Threads started so far, refused ones not counted.
  size_t started() const;

 private:
  struct Thread {
    bool released = false;
    bool dropped = false;
    bool ended = false;
  };
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Thread> threads_;
  bool holding_ = false;
  std::optional<std::string> refusal_;
};

}  // namespace zv::testing
