// BoardFaults: the faults the simulated board can be told to show, for reliability tests.
// Each is something a real board may do that the simulated one does not do by default.
#pragma once

#include <cstdint>
#include <set>

namespace voklink {

struct BoardFaults {
    int lostReplies = 0; // the next n command replies are never sent
    // The reply to the lostReplyAt-th command with code lostReplyCode from now is never sent.
    std::uint8_t lostReplyCode = 0;
    int lostReplyAt = 0; // 0: none planned
    int slowReplies = 0; // the next n replies come too late for the read that waits for them
    int lostEventAt = 0; // the n-th event handed out from now is dropped instead (0: none)
    std::set<std::uint16_t> corruptQuickBlocks; // next quick write at these addresses
    bool answerStepAndStop = false;             // CmdStep and CmdStop get an acknowledge
    bool eventsBeforeReplies = false; // waiting events go out ahead of replies, without a poll
    int commandsUntilUnplug = 0;      // 0: no unplug planned
    bool waitOutTimeouts = false;     // with a clock, a read that gets nothing waits its time-out
    bool dumpEveryPoll = false;       // a running program's every slice ends with a dump

    // A garbage report: an event code the host ignores, then a fixed pattern.
    static constexpr std::uint8_t kGarbageCode = 0x55;
    static constexpr std::uint8_t kGarbageData = 0xAA;
};

} // namespace voklink
