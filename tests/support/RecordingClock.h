// RecordingClock: a Clock double that records each pause and returns at once; its time moves
// on by the pauses and by what a test adds.
#pragma once

#include "platform/Clock.h"

#include <cstdint>
#include <vector>

namespace voklink::testing {

class RecordingClock final : public Clock {
  public:
    std::vector<int> pauses;
    std::int64_t now = 0;

    void Sleep(int milliseconds) override {
        pauses.push_back(milliseconds);
        if (milliseconds > 0)
            now += milliseconds;
    }
    std::int64_t NowMilliseconds() override { return now; }
    void Advance(std::int64_t milliseconds) { now += milliseconds; }
};

} // namespace voklink::testing
