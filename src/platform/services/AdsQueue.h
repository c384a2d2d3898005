#pragma once
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace rb {

// A first-in, first-out queue of actions that any thread may fill and one thread (the main
// thread) drains. Actions run outside the lock, so an action may queue more.
class ActionQueue {
  public:
    static constexpr size_t kMaxPerDrain = 10000;

    void Push(std::function<void()> action) {
        if (!action) return;
        std::lock_guard lock(mutex_);
        actions_.push_back(std::move(action));
    }

    // Runs queued actions oldest first until the queue is empty (or the cap is hit, so an action
    // that keeps queueing itself cannot hang the frame). Returns how many ran.
    size_t Drain(size_t limit = kMaxPerDrain) {
        size_t ran = 0;
        while (ran < limit) {
            std::function<void()> next;
            {
                std::lock_guard lock(mutex_);
                if (actions_.empty()) break;
                next = std::move(actions_.front());
                actions_.pop_front();
            }
            next();
            ++ran;
        }
        return ran;
    }

    size_t size() const {
        std::lock_guard lock(mutex_);
        return actions_.size();
    }

  private:
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> actions_;
};

}  // namespace rb
