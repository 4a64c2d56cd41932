// SimulatedBoard: the board's states, its execution per poll, the reply buffer and faults.
#include "board/SimulatedBoard.h"

namespace voklink {

SimulatedBoard::SimulatedBoard() {
    Reset();
}

void SimulatedBoard::Reset() {
    machine_.memory.ClearRam();
    machine_.memory.SetStackPointer(BoardAddress::StackBottom);
    machine_.ports.Reset();
    machine_.events.Clear();
    machine_.peripherals = Peripherals{};
    pollOpen_ = false;
    slicesSinceDump_ = 0;
    if (state_ != BoardState::Unplugged)
        state_ = BoardState::Halted;
}

void SimulatedBoard::LoadRom(std::span<const std::uint8_t> bytes, std::uint16_t address) {
    for (std::size_t i = 0; i < bytes.size() && address + i < kBoardRomSize; ++i)
        machine_.memory.SetRom(static_cast<std::uint16_t>(address + i), bytes[i]);
}

void SimulatedBoard::Reply(const BoardReport& report) {
    if (faults_.lostReplies > 0) {
        --faults_.lostReplies;
        return;
    }
    bool slow = false;
    if (faults_.slowReplies > 0) {
        --faults_.slowReplies;
        slow = true;
    }
    replies_.push_back({report, slow});
}

SimulatedBoard::ReadOutcome SimulatedBoard::NextReport(BoardReport& report) {
    if (!replies_.empty()) {
        PendingReply& next = replies_.front();
        if (next.slow) {
            // Too late for this read; it is there for the next one unless the reader closes
            // the device first.
            next.slow = false;
            return ReadOutcome::Nothing;
        }
        report = next.report;
        replies_.pop_front();
        return ReadOutcome::Report;
    }
    if (pollOpen_) {
        if (const auto event = machine_.events.Pop()) {
            report = *event;
            return ReadOutcome::Report;
        }
    }
    // The host's series of reads after a poll ends with one that gets nothing.
    pollOpen_ = false;
    return ReadOutcome::Nothing;
}

void SimulatedBoard::DeviceClosed() {
    if (openDevices_ > 0)
        --openDevices_;
    if (openDevices_ == 0)
        replies_.clear();
}

void SimulatedBoard::QueueDump() {
    QueueFullDump(machine_.memory, machine_.ports, machine_.events);
    slicesSinceDump_ = 0;
}

void SimulatedBoard::ExecuteStep() {
    const ExecutionStop stop = cpu_.Step(machine_);
    ++instructionsExecuted_;
    QueueDump();
    state_ = stop == ExecutionStop::Break ? BoardState::AtBreak : BoardState::Halted;
}

void SimulatedBoard::ExecuteSlice() {
    if (machine_.events.Size() >= kEventsPerPoll)
        return;
    for (int executed = 0; executed < kInstructionsPerPoll; ++executed) {
        const ExecutionStop stop = cpu_.Step(machine_);
        ++instructionsExecuted_;
        if (stop == ExecutionStop::Break || stop == ExecutionStop::Fault) {
            QueueDump();
            state_ = stop == ExecutionStop::Break ? BoardState::AtBreak : BoardState::Halted;
            return;
        }
        if (stop == ExecutionStop::Yield || machine_.events.Size() >= kEventsPerPoll)
            break;
    }
    if (machine_.events.Empty() || ++slicesSinceDump_ >= kSlicesPerDump)
        QueueDump();
}

void SimulatedBoard::InjectGarbageReports(int count) {
    if (!IsPlugged())
        return;
    for (int i = 0; i < count; ++i) {
        BoardReport garbage;
        garbage.fill(BoardFaults::kGarbageData);
        garbage[0] = BoardFaults::kGarbageCode;
        replies_.push_back({garbage, false});
    }
}

void SimulatedBoard::Unplug() {
    state_ = BoardState::Unplugged;
    replies_.clear();
    Reset();
}

void SimulatedBoard::PlugIn() {
    if (IsPlugged())
        return;
    state_ = BoardState::Halted;
    Reset();
}

} // namespace voklink
