// BoardFaults: the faults the simulated board can be told to show, for reliability tests.
#pragma once

#include <cstdint>
#include <set>

namespace voklink {

struct BoardFaults {
    int lostReplies = 0; // the next n command replies are never sent
    int slowReplies = 0; // the next n replies come too late for the read that waits for them
    std::set<std::uint16_t> corruptQuickBlocks; // next quick write at these addresses
    // A garbage report: an event code the host ignores, then a fixed pattern.
    static constexpr std::uint8_t kGarbageCode = 0x55;
    static constexpr std::uint8_t kGarbageData = 0xAA;
};

} // namespace voklink
