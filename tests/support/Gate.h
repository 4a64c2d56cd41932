// Gate: holds a thread at a point of a test until the test opens it, and tells the test when
// the thread has arrived there.
#pragma once

#include <condition_variable>
#include <mutex>

namespace voklink::testing {

class Gate {
  public:
    // On the held thread: marks the arrival, then waits until opened.
    void Pass() {
        std::unique_lock lock(mutex_);
        arrived_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
    }
    void Open() {
        const std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    void WaitForArrival() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return arrived_; });
    }
    bool Arrived() const {
        const std::lock_guard lock(mutex_);
        return arrived_;
    }

  private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool arrived_ = false;
    bool open_ = false;
};

} // namespace voklink::testing
