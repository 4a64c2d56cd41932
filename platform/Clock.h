// Clock: the blocking pauses of the reset sequence and the memory window.
#pragma once

namespace voklink {

class Clock {
public:
    virtual ~Clock() = default;
    virtual void Sleep(int milliseconds) = 0;
};

// Pauses the calling thread for real.
class SystemClock final : public Clock {
public:
    void Sleep(int milliseconds) override;
};

} // namespace voklink
