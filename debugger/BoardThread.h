// BoardThread: the one thread that talks to the board. Everything that uses the link — the
// Run and Analyse roads, the debugger's and the memory window's commands, the monitor's
// ticks — runs here as a job, one after another, so no two sequences interleave on the link
// and no window waits for a reply.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

namespace voklink {

// Where the jobs run: on a thread of their own, or on the thread that posts them (for tests
// and tools that drive everything from one thread: a job then runs at once, and one posted by
// a running job runs right after it).
enum class JobPlace { OwnThread, CallerThread };

class BoardThread {
  public:
    // Starts the thread, which waits for jobs (with OwnThread).
    explicit BoardThread(JobPlace place = JobPlace::OwnThread);
    // Stop(), then waits for the thread to end.
    ~BoardThread();
    BoardThread(const BoardThread&) = delete;
    BoardThread& operator=(const BoardThread&) = delete;

    // Queues job behind every job waiting; it runs to its end before the next one starts.
    // A job that throws ends there; the thread goes on. False once stopped: the job never runs.
    bool Post(std::function<void()> job);

    // As Post, unless a job queued with the same key has not started yet: then the new one is
    // dropped (false). A timer that fires faster than its jobs run queues one at a time.
    bool PostCoalesced(std::uintptr_t key, std::function<void()> job);

    // A job that must run even when the thread stops: putting the board back as the program
    // downloaded it (a window that closes, the application that ends). Stop keeps it; the
    // thread runs it before it ends. False once the thread has ended or is ending without it.
    bool PostCleanup(std::function<void()> job);

    // Jobs that wait or run.
    int Pending() const;

    // Blocks the caller until no job waits or runs (tests and measurements).
    void WaitUntilIdle();
    // As WaitUntilIdle, for at most timeoutMs; true when idle. After a stop: true once the
    // cleanup jobs have run.
    bool WaitUntilIdleFor(int timeoutMs);

    // Drops the ordinary jobs still waiting, lets the one running end, runs the cleanup jobs
    // waiting, and ends the thread. What runs must not wait for the caller (message boxes go
    // through a closed UiBridge by then).
    void Stop();
    // Stop(), then waits until the jobs that ran have ended and the thread is gone. Not from a
    // job.
    void StopAndWait();

    // Whether Stop has been called: only cleanup jobs run from then on.
    bool Stopping() const;

    // With CallerThread: whether a job runs now.
    bool OnBoardThread() const;

  private:
    struct Job {
        std::function<void()> run;
        std::uintptr_t key = 0; // 0: not coalesced
        bool cleanup = false;   // runs after a stop as well
    };

    void Loop();
    bool Queue(Job job);
    // Takes the next job; false when stopping. Waits for one unless wait is false.
    bool Take(Job& job, bool wait);
    void RunJob(Job& job);
    void RunHere();

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> jobs_;
    std::set<std::uintptr_t> queuedKeys_;
    bool running_ = false; // a job runs now
    bool stopping_ = false;
    bool ended_ = false; // the loop has ended: nothing runs any more
    const JobPlace place_;
    std::thread thread_; // last: starts once the members above exist
};

} // namespace voklink
