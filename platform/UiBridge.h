// UiBridge: how the board thread reaches the user-interface thread — posts that run there
// later, in order, and calls that wait there for an answer (a message box, the editor's text).
#pragma once

#include "platform/CaughtError.h"

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace voklink {

// The user-interface thread's queue of work. The Qt implementation posts to the event loop;
// tests use a queue they run by hand.
class UiQueue {
  public:
    virtual ~UiQueue() = default;
    // Runs job on the user-interface thread later, after every job posted before it. May be
    // called from any thread.
    virtual void Post(std::function<void()> job) = 0;
    // Whether the calling thread is the user-interface thread.
    virtual bool OnUiThread() const = 0;
};

class UiBridge {
  public:
    explicit UiBridge(UiQueue& queue) : queue_(queue) {}
    UiBridge(const UiBridge&) = delete;
    UiBridge& operator=(const UiBridge&) = delete;

    // Runs job on the user-interface thread: at once when called there, otherwise later, after
    // what was posted before. Once closed, jobs are dropped (also those posted and not run).
    void Post(std::function<void()> job);

    // Runs call on the user-interface thread and waits for its result; on that thread it runs
    // at once. Returns fallback without waiting once the bridge is closed, and at once when it
    // closes while the call waits; also when call throws (what it threw is logged).
    template <typename T> T Call(std::function<T()> call, T fallback);

    // The user-interface thread is ending: waiting calls return their fallback, nothing posted
    // runs any more. May be called from any thread.
    void Close();
    bool Closed() const;
    bool OnUiThread() const { return queue_.OnUiThread(); }

  private:
    // Shared with the jobs in the queue, which may outlive the bridge.
    struct State {
        std::mutex mutex;
        std::condition_variable answered;
        bool closed = false;
    };

    UiQueue& queue_;
    std::shared_ptr<State> state_ = std::make_shared<State>();

    template <typename T> struct PendingCall {
        std::optional<T> result;
        bool done = false;
    };
};

template <typename T> T UiBridge::Call(std::function<T()> call, T fallback) {
    if (queue_.OnUiThread()) {
        if (Closed())
            return fallback;
        try {
            return call();
        } catch (const std::exception& error) {
            LogCaughtError("user-interface call", error);
            return fallback;
        }
    }
    auto pending = std::make_shared<PendingCall<T>>();
    Post([state = state_, pending, call = std::move(call)] {
        std::optional<T> result;
        try {
            result = call();
        } catch (const std::exception& error) {
            LogCaughtError("user-interface call", error);
        }
        const std::lock_guard lock(state->mutex);
        pending->result = std::move(result);
        pending->done = true;
        state->answered.notify_all();
    });
    std::unique_lock lock(state_->mutex);
    state_->answered.wait(lock, [&] { return pending->done || state_->closed; });
    if (pending->done && pending->result)
        return std::move(*pending->result);
    return fallback;
}

} // namespace voklink
