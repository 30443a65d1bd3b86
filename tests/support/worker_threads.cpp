#include "worker_threads.h"

#include <functional>
#include <thread>

#include "gui/workers.h"

namespace zv::testing {

WorkerThreads::WorkerThreads() {
  gui::set_thread_starter([this](std::function<void()> body) -> std::optional<std::string> {
    std::unique_lock lock(mutex_);
    if (refusal_) return refusal_;
    const size_t index = threads_.size();
    threads_.push_back({.released = !holding_});
    std::thread([this, index, body = std::move(body)]() mutable {
      bool run = false;
      {
        std::unique_lock held(mutex_);
        changed_.wait(held, [&] { return threads_[index].released || threads_[index].dropped; });
        run = !threads_[index].dropped;
      }
      if (run) body();
      body = nullptr;  // what the body holds goes before the thread counts as ended
      std::lock_guard done(mutex_);
      threads_[index].ended = true;
      changed_.notify_all();
    }).detach();
    return std::nullopt;
  });
}

WorkerThreads::~WorkerThreads() {
  {
    std::unique_lock lock(mutex_);
    for (Thread& t : threads_) t.dropped = !t.released;
    changed_.notify_all();
    changed_.wait(lock, [&] {
      for (const Thread& t : threads_) {
        if (!t.ended) return false;
      }
      return true;
    });
  }
  gui::set_thread_starter({});
}

void WorkerThreads::hold(bool on) {
  std::lock_guard lock(mutex_);
  holding_ = on;
}

void WorkerThreads::refuse(std::optional<std::string> reason) {
  std::lock_guard lock(mutex_);
  refusal_ = std::move(reason);
}

void WorkerThreads::release(size_t index) {
  std::lock_guard lock(mutex_);
  threads_.at(index).released = true;
  changed_.notify_all();
}

void WorkerThreads::wait_ended(size_t index) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return threads_.at(index).ended; });
}

void WorkerThreads::wait_idle() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] {
    for (const Thread& t : threads_) {
      if (t.released && !t.ended) return false;
    }
    return true;
  });
}

size_t WorkerThreads::started() const {
  std::lock_guard lock(mutex_);
  return threads_.size();
}

}  // namespace zv::testing
