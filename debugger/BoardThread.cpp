// BoardThread: the job queue and the loop that runs it.
#include "debugger/BoardThread.h"

#include "platform/CaughtError.h"

#include <chrono>
#include <exception>
#include <utility>

namespace voklink {

BoardThread::BoardThread(JobPlace place) : place_(place) {
    if (place_ == JobPlace::OwnThread)
        thread_ = std::thread([this] { Loop(); });
}

bool BoardThread::OnBoardThread() const {
    if (place_ == JobPlace::CallerThread) {
        const std::lock_guard lock(mutex_);
        return running_;
    }
    return std::this_thread::get_id() == thread_.get_id();
}

BoardThread::~BoardThread() {
    StopAndWait();
}

void BoardThread::StopAndWait() {
    Stop();
    if (thread_.joinable())
        thread_.join();
}

bool BoardThread::Post(std::function<void()> job) {
    return Queue({std::move(job), 0, false});
}

bool BoardThread::PostCoalesced(std::uintptr_t key, std::function<void()> job) {
    return Queue({std::move(job), key, false});
}

bool BoardThread::PostCleanup(std::function<void()> job) {
    return Queue({std::move(job), 0, true});
}

bool BoardThread::Queue(Job job) {
    {
        const std::lock_guard lock(mutex_);
        if (ended_ || (stopping_ && !job.cleanup))
            return false;
        if (job.key != 0 && !queuedKeys_.insert(job.key).second)
            return false;
        jobs_.push_back(std::move(job));
    }
    changed_.notify_all();
    if (place_ == JobPlace::CallerThread)
        RunHere();
    return true;
}

// On the caller's thread: unless a job runs already (which posted this one), run the queue.
void BoardThread::RunHere() {
    {
        const std::lock_guard lock(mutex_);
        if (running_)
            return;
    }
    Job job;
    while (Take(job, false))
        RunJob(job);
}

bool BoardThread::Stopping() const {
    const std::lock_guard lock(mutex_);
    return stopping_;
}

int BoardThread::Pending() const {
    const std::lock_guard lock(mutex_);
    return static_cast<int>(jobs_.size()) + (running_ ? 1 : 0);
}

void BoardThread::WaitUntilIdle() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return (jobs_.empty() && !running_) || ended_; });
    // After the end: until the job that ran has ended.
    changed_.wait(lock, [this] { return !running_; });
}

bool BoardThread::WaitUntilIdleFor(int timeoutMs) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [this] { return (jobs_.empty() || ended_) && !running_; });
}

void BoardThread::Stop() {
    std::deque<Job> dropped;
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        // The cleanup jobs stay, in their order; the others go.
        std::deque<Job> kept;
        for (Job& job : jobs_)
            (job.cleanup ? kept : dropped).push_back(std::move(job));
        jobs_.swap(kept);
        queuedKeys_.clear();
    }
    changed_.notify_all();
    // The dropped jobs' captures go here, on the caller's thread, not under the lock.
    dropped.clear();
    if (place_ == JobPlace::CallerThread)
        RunHere();
}

void BoardThread::Loop() {
    Job job;
    while (Take(job, true))
        RunJob(job);
}

bool BoardThread::Take(Job& job, bool wait) {
    std::unique_lock lock(mutex_);
    if (wait)
        changed_.wait(lock, [this] { return !jobs_.empty() || stopping_; });
    if (jobs_.empty() || ended_) {
        // Stopped with nothing left to clean up: the end.
        if (stopping_) {
            ended_ = true;
            changed_.notify_all();
        }
        return false;
    }
    job = std::move(jobs_.front());
    jobs_.pop_front();
    if (job.key != 0)
        queuedKeys_.erase(job.key);
    running_ = true;
    return true;
}

void BoardThread::RunJob(Job& job) {
    // A sequence that throws ends; the next job finds the link as it left it.
    try {
        job.run();
    } catch (const std::exception& error) {
        LogCaughtError("board thread", error);
    }
    job.run = nullptr; // captures go before the queue counts as idle
    {
        const std::lock_guard lock(mutex_);
        running_ = false;
    }
    changed_.notify_all();
}

} // namespace voklink
