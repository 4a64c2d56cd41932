// BoardExecution: what a poll executes — a requested step, or a running program's slice —
// and the time the board keeps when it has a clock.
#include "board/SimulatedBoard.h"

#include "platform/Clock.h"

#include <algorithm>

namespace voklink {
namespace {

constexpr std::int64_t kMicrosecondsPerMillisecond = 1000;

} // namespace

void SimulatedBoard::SetClock(Clock* clock) {
    clock_ = clock;
    programTime_ = NowMicroseconds();
}

// 0 without a clock: then no time is kept.
std::int64_t SimulatedBoard::NowMicroseconds() const {
    return clock_ != nullptr ? clock_->NowMilliseconds() * kMicrosecondsPerMillisecond : 0;
}

void SimulatedBoard::StartProgramTime() {
    programTime_ = std::max(programTime_, NowMicroseconds());
}

// With a clock a stepped pause or delay lasts its time: the step's dump comes when it is
// over, and a step asked for while the program pauses waits for the pause's end.
void SimulatedBoard::ExecuteStep() {
    const std::int64_t now = NowMicroseconds();
    if (clock_ != nullptr && programTime_ > now)
        return;
    if (!stepInPause_) {
        const ExecutionStop stop = cpu_.Step(machine_);
        ++instructionsExecuted_;
        if (clock_ != nullptr && machine_.waitMilliseconds > 0) {
            programTime_ = now + machine_.waitMilliseconds * kMicrosecondsPerMillisecond;
            stepInPause_ = true;
            return;
        }
        if (stop == ExecutionStop::Break) {
            QueueDump();
            state_ = BoardState::AtBreak;
            return;
        }
    }
    stepInPause_ = false;
    QueueDump();
    state_ = BoardState::Halted;
}

// Without a clock a slice is up to kInstructionsPerPoll instructions and ends at a pause.
// With one, it is the instructions the time since the slice before allows (at most
// kLongestSliceMilliseconds of it), and a pause holds the program until its end.
void SimulatedBoard::ExecuteSlice() {
    const bool timed = clock_ != nullptr;
    const std::int64_t now = NowMicroseconds();
    if (machine_.events.Size() >= kEventsPerPoll) {
        // The program waits for the host to read its events; that time is lost to it.
        programTime_ = std::max(programTime_, now);
        return;
    }
    if (timed)
        programTime_ =
            std::max(programTime_, now - kLongestSliceMilliseconds * kMicrosecondsPerMillisecond);
    const auto mayExecute = [&](int executed) {
        return timed ? programTime_ + kMicrosecondsPerInstruction <= now
                     : executed < kInstructionsPerPoll;
    };
    for (int executed = 0; mayExecute(executed); ++executed) {
        const ExecutionStop stop = cpu_.Step(machine_);
        ++instructionsExecuted_;
        if (timed)
            programTime_ += kMicrosecondsPerInstruction +
                            machine_.waitMilliseconds * kMicrosecondsPerMillisecond;
        if (stop == ExecutionStop::Break || stop == ExecutionStop::Fault) {
            QueueDump();
            state_ = stop == ExecutionStop::Break ? BoardState::AtBreak : BoardState::Halted;
            return;
        }
        if (machine_.events.Size() >= kEventsPerPoll) {
            programTime_ = std::max(programTime_, now);
            break;
        }
        if (stop == ExecutionStop::Yield && !timed)
            break;
    }
    if (machine_.events.Empty() || ++slicesSinceDump_ >= kSlicesPerDump)
        QueueDump();
}

} // namespace voklink
