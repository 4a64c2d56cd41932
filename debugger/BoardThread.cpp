// BoardThread: the job queue and the loop that runs it.
#include "debugger/BoardThread.h"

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
    return Queue({std::move(job), 0});
}

bool BoardThread::PostCoalesced(std::uintptr_t key, std::function<void()> job) {
    return Queue({std::move(job), key});
}

bool BoardThread::Queue(Job job) {
    {
        const std::lock_guard lock(mutex_);
        if (stopping_)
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

int BoardThread::Pending() const {
    const std::lock_guard lock(mutex_);
    return static_cast<int>(jobs_.size()) + (running_ ? 1 : 0);
}

void BoardThread::WaitUntilIdle() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return (jobs_.empty() && !running_) || stopping_; });
    // After a stop: until the job that ran has ended.
    changed_.wait(lock, [this] { return !running_; });
}

void BoardThread::Stop() {
    std::deque<Job> dropped;
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        dropped.swap(jobs_);
        queuedKeys_.clear();
    }
    changed_.notify_all();
    // The dropped jobs' captures go here, on the caller's thread, not under the lock.
    dropped.clear();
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
    if (stopping_ || jobs_.empty())
        return false;
    job = std::move(jobs_.front());
    jobs_.pop_front();
    if (job.key != 0)
        queuedKeys_.erase(job.key);
    running_ = true;
    return true;
}

void BoardThread::RunJob(Job& job) {
    try {
        job.run();
    } catch (...) {
        // A sequence that throws ends; the next job finds the link as it left it.
    }
    job.run = nullptr; // captures go before the queue counts as idle
    {
        const std::lock_guard lock(mutex_);
        running_ = false;
    }
    changed_.notify_all();
}

} // namespace voklink
