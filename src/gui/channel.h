// The unbounded multi-producer channel between the worker threads and the
// window thread. A send never blocks; it fails only when the receiving end
// is gone, and then the message comes back to the sender.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <optional>

namespace zv::gui {

template <class T>
class Channel {
  struct Shared {
    std::mutex mutex;
    std::deque<T> queue;
    bool receiver_alive = true;
  };

 public:
  class Sender {
   public:
    Sender() = default;
    // The message when it could not be delivered (the receiver is gone).
    std::optional<T> send(T message) const {
      if (!shared_) return message;
      std::lock_guard lock(shared_->mutex);
      if (!shared_->receiver_alive) return message;
      shared_->queue.push_back(std::move(message));
      return std::nullopt;
    }

   private:
    friend class Channel;
    explicit Sender(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
    std::shared_ptr<Shared> shared_;
  };

  class Receiver {
   public:
    Receiver() = default;
    Receiver(Receiver&&) noexcept = default;
    Receiver& operator=(Receiver&& other) noexcept {
      if (this != &other) {
        close();
        shared_ = std::move(other.shared_);
      }
      return *this;
    }
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;
    ~Receiver() { close(); }

    // The oldest message, without waiting; none when the channel is empty.
    std::optional<T> try_receive() {
      if (!shared_) return std::nullopt;
      std::lock_guard lock(shared_->mutex);
      if (shared_->queue.empty()) return std::nullopt;
      T message = std::move(shared_->queue.front());
      shared_->queue.pop_front();
      return message;
    }

   private:
    friend class Channel;
    explicit Receiver(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
    void close() {
      if (!shared_) return;
      std::lock_guard lock(shared_->mutex);
      shared_->receiver_alive = false;
      shared_->queue.clear();
    }
    std::shared_ptr<Shared> shared_;
  };

  struct Ends {
    Sender sender;
    Receiver receiver;
  };
  static Ends create() {
    auto shared = std::make_shared<Shared>();
    return {Sender(shared), Receiver(shared)};
  }
};

}  // namespace zv::gui
