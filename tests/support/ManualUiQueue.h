// ManualUiQueue: a user-interface queue for tests — the test's own thread plays the
// user-interface thread and runs what the board thread posted when it chooses to.
#pragma once

#include "platform/UiBridge.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace voklink::testing {

class ManualUiQueue final : public UiQueue {
  public:
    // The thread that makes it plays the user-interface thread, unless elsewhere is true: then
    // no thread is it, and only RunPosted and RunUntil do what is posted.
    explicit ManualUiQueue(bool elsewhere = false) {
        if (elsewhere)
            uiThread_ = std::thread::id();
    }

    void Post(std::function<void()> job) override {
        {
            const std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        posted_.notify_all();
    }
    bool OnUiThread() const override { return std::this_thread::get_id() == uiThread_; }

    // Runs the jobs posted so far (and those they post); the number run.
    int RunPosted() {
        int run = 0;
        for (;;) {
            std::function<void()> job;
            {
                const std::lock_guard lock(mutex_);
                if (jobs_.empty())
                    return run;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
            ++run;
        }
    }

    // Runs posted jobs until done() holds, waiting for posts in between. The wait only polls:
    // the outcome never depends on how long anything takes.
    template <typename Done> void RunUntil(Done done) {
        for (;;) {
            RunPosted();
            if (done())
                return;
            std::unique_lock lock(mutex_);
            posted_.wait_for(lock, std::chrono::milliseconds(5), [this] { return !jobs_.empty(); });
        }
    }

    int Waiting() const {
        const std::lock_guard lock(mutex_);
        return static_cast<int>(jobs_.size());
    }

    // Drops what is queued, as an event loop that has ended does.
    void Discard() {
        const std::lock_guard lock(mutex_);
        jobs_.clear();
    }

  private:
    std::thread::id uiThread_ = std::this_thread::get_id();
    mutable std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> jobs_;
};

} // namespace voklink::testing
