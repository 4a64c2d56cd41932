// RecordingClock: a Clock double that records each pause and returns at once.
#pragma once

#include "platform/Clock.h"

#include <vector>

namespace voklink::testing {

class RecordingClock final : public Clock {
public:
    std::vector<int> pauses;
    void Sleep(int milliseconds) override { pauses.push_back(milliseconds); }
};

} // namespace voklink::testing
