// SystemClock: real blocking pauses and the monotonic time.
#include "platform/Clock.h"

#include <chrono>
#include <thread>

namespace voklink {

void SystemClock::Sleep(int milliseconds) {
    if (milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::int64_t SystemClock::NowMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace voklink
