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

std::int64_t SimulatedBoard::BoardTimeMicroseconds() const {
    return clock_ != nullptr ? NowMicroseconds() : virtualTime_;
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
        if (executionCounts_ != nullptr)
            ++(*executionCounts_)[machine_.memory.ProgramCounter() & 0x7FF];
        const ExecutionStop stop = cpu_.Step(machine_);
        ++instructionsExecuted_;
        virtualTime_ +=
            kMicrosecondsPerInstruction + machine_.waitMilliseconds * kMicrosecondsPerMillisecond;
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

// The CPU's run, one instruction at a time, each counted at its address; it ends where the
// CPU's own run would.
std::uint64_t SimulatedBoard::RunCounted(std::uint64_t most) {
    std::uint64_t ran = 0;
    while (ran < most) {
        const std::uint16_t address = machine_.memory.ProgramCounter() & 0x7FF;
        if (cpu_.Run(machine_, 1, kEventsPerPoll) == 0)
            break;
        ++ran;
        ++(*executionCounts_)[address];
        if (machine_.stop != ExecutionStop::None || machine_.events.Size() >= kEventsPerPoll)
            break;
    }
    return ran;
}

// Without a clock a slice is up to kInstructionsPerPoll instructions and ends at a pause.
// With one, it is the instructions the time since the slice before allows (at most
// kLongestSliceMilliseconds of it), and a pause holds the program until its end. A slice
// ends with a dump once kDumpIntervalMilliseconds of board time passed since the last one.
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
    const std::uint64_t untilLimit =
        instructionLimit_ > instructionsExecuted_ ? instructionLimit_ - instructionsExecuted_ : 0;
    const std::uint64_t most =
        timed
            ? untilLimit
            : std::min<std::uint64_t>(untilLimit, static_cast<std::uint64_t>(kInstructionsPerPoll));
    std::uint64_t executed = 0;
    ExecutionStop stop = ExecutionStop::None;
    while (executed < most) {
        // With a clock, as many instructions as fit into the time up to now.
        std::uint64_t allowed = most - executed;
        if (timed) {
            if (programTime_ + kMicrosecondsPerInstruction > now)
                break;
            allowed = std::min<std::uint64_t>(
                allowed,
                static_cast<std::uint64_t>((now - programTime_) / kMicrosecondsPerInstruction));
        }
        const std::uint64_t ran = executionCounts_ != nullptr
                                      ? RunCounted(allowed)
                                      : cpu_.Run(machine_, allowed, kEventsPerPoll);
        executed += ran;
        if (timed)
            programTime_ += static_cast<std::int64_t>(ran) * kMicrosecondsPerInstruction;
        stop = machine_.stop;
        // The run ended early: anything but a plain instruction, or the host's reads filled.
        if (stop != ExecutionStop::None || machine_.events.Size() >= kEventsPerPoll) {
            // Pause and delay add their wait to the time.
            const std::int64_t wait = machine_.waitMilliseconds * kMicrosecondsPerMillisecond;
            if (timed)
                programTime_ += wait;
            else
                virtualTime_ += wait;
            if (stop == ExecutionStop::Break || stop == ExecutionStop::Fault)
                break;
            if (machine_.events.Size() >= kEventsPerPoll) {
                programTime_ = std::max(programTime_, now);
                break;
            }
            if (stop == ExecutionStop::Yield && !timed)
                break;
        }
    }
    if (!timed)
        virtualTime_ += static_cast<std::int64_t>(executed) * kMicrosecondsPerInstruction;
    if (stop == ExecutionStop::Break || stop == ExecutionStop::Fault) {
        instructionsExecuted_ += executed;
        QueueDump();
        state_ = stop == ExecutionStop::Break ? BoardState::AtBreak : BoardState::Halted;
        return;
    }
    instructionsExecuted_ += executed;
    if (faults_.dumpEveryPoll || BoardTimeMicroseconds() - lastDumpTime_ >=
                                     kDumpIntervalMilliseconds * kMicrosecondsPerMillisecond)
        QueueDump();
}

} // namespace voklink
