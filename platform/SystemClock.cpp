// SystemClock: real blocking pauses.
#include "platform/Clock.h"

#include <chrono>
#include <thread>

namespace voklink {

void SystemClock::Sleep(int milliseconds) {
    if (milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace voklink
