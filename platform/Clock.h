// Clock: the blocking pauses of the reset sequence and the memory window, and the time the
// simulated board keeps.
#pragma once

#include <cstdint>

namespace voklink {

class Clock {
  public:
    virtual ~Clock() = default;
    virtual void Sleep(int milliseconds) = 0;
    // Milliseconds since a fixed moment of this clock's choosing; never goes back.
    virtual std::int64_t NowMilliseconds() = 0;
};

// Pauses the calling thread for real; the time is the system's monotonic clock.
class SystemClock final : public Clock {
  public:
    void Sleep(int milliseconds) override;
    std::int64_t NowMilliseconds() override;
};

// Time that passes only by pausing: a pause returns at once and moves the time on. For the
// command-line tools, which run as fast as they can.
class VirtualClock final : public Clock {
  public:
    void Sleep(int milliseconds) override {
        if (milliseconds > 0)
            now_ += milliseconds;
    }
    std::int64_t NowMilliseconds() override { return now_; }

  private:
    std::int64_t now_ = 0;
};

} // namespace voklink
