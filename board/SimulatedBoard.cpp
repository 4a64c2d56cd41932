// SimulatedBoard: the board's reset, the buffer of reports for the host, reads, and faults.
#include "board/SimulatedBoard.h"

#include "platform/Clock.h"

#include <vector>

namespace voklink {

SimulatedBoard::SimulatedBoard() {
    Reset();
}

// Buffered replies, the faults, the ROM and the instruction count survive a reset; an unplugged
// board stays Unplugged, and any other state becomes Halted.
void SimulatedBoard::Reset() {
    machine_.memory.ClearRam();
    machine_.memory.SetStackPointer(TargetRam::StackBottom);
    machine_.ports.Reset();
    machine_.events.Clear();
    machine_.peripherals = Peripherals{};
    pollOpen_ = false;
    stepInPause_ = false;
    programTime_ = NowMicroseconds();
    if (state_ != BoardState::Unplugged)
        state_ = BoardState::Halted;
}

void SimulatedBoard::LoadRom(std::span<const std::uint8_t> bytes, std::uint16_t address) {
    // Copying stops at the ROM's end: ten bytes loaded four cells before it write four bytes and
    // drop six.
    for (std::size_t i = 0; i < bytes.size() && address + i < kBoardRomSize; ++i)
        machine_.memory.SetRom(static_cast<std::uint16_t>(address + i), bytes[i]);
}

void SimulatedBoard::Reply(const BoardReport& report) {
    // A lost reply is counted before a delay, so a reply that is both lost and delayed only uses
    // up one lost reply.
    if (faults_.lostReplies > 0) {
        --faults_.lostReplies;
        return;
    }
    PendingReply reply{report};
    if (faults_.slowReplies > 0) {
        --faults_.slowReplies;
        reply.slow = true;
        // Without a clock the due time stays 0, and only the slow flag holds the reply back.
        if (clock_ != nullptr)
            reply.dueMilliseconds = clock_->NowMilliseconds() + kSlowReplyMilliseconds;
    }
    QueueReply(reply);
}

void SimulatedBoard::QueueReply(const PendingReply& reply) {
    // Bounded as the event queue is: a host that never reads loses the oldest replies.
    if (replies_.Size() == kReplyCapacity)
        replies_.PopFront();
    replies_.PushBack(reply);
}

// A read takes, in order: an event first when eventsBeforeReplies is on, even without a poll; then
// the front reply; then events, but only while a poll is open. A slow reply at the front that is
// not yet due holds back every later reply and event.
bool SimulatedBoard::TakeReport(BoardReport& report) {
    if (faults_.eventsBeforeReplies) {
        if (const auto event = PopEvent()) {
            report = *event;
            return true;
        }
    }
    if (!replies_.Empty()) {
        PendingReply& next = replies_.Front();
        if (next.slow) {
            if (clock_ == nullptr) {
                // Too late for this read; it is there for the next one unless the reader
                // closes the device first.
                next.slow = false;
                return false;
            }
            if (clock_->NowMilliseconds() < next.dueMilliseconds)
                return false;
        }
        report = next.report;
        replies_.PopFront();
        return true;
    }
    if (pollOpen_) {
        if (const auto event = PopEvent()) {
            report = *event;
            return true;
        }
    }
    return false;
}

std::optional<BoardReport> SimulatedBoard::PopEvent() {
    auto event = machine_.events.Pop();
    // lostEventAt counts the events handed out. After LoseEvent(2), the first pop takes it to 1
    // and returns its event; the second takes it to 0, drops that event and returns the one behind
    // it.
    if (event && faults_.lostEventAt > 0 && --faults_.lostEventAt == 0)
        event = machine_.events.Pop();
    return event;
}

bool SimulatedBoard::WaitForReport(BoardReport& report, int timeoutMs) {
    if (clock_ == nullptr || !faults_.waitOutTimeouts || timeoutMs <= 0)
        return false;
    // A slow reply due within the time-out is waited for and returned. If it is due in 1500 ms and
    // the time-out is 2000 ms, it arrives after 1500 ms; with a 1000 ms time-out, the whole
    // time-out passes with nothing.
    if (!replies_.Empty() && replies_.Front().slow) {
        const std::int64_t wait = replies_.Front().dueMilliseconds - clock_->NowMilliseconds();
        if (wait <= timeoutMs) {
            clock_->Sleep(static_cast<int>(wait));
            return TakeReport(report);
        }
    }
    clock_->Sleep(timeoutMs);
    return false;
}

SimulatedBoard::ReadOutcome SimulatedBoard::AnyNextReport(BoardReport& report, int timeoutMs) {
    if (TakeReport(report))
        return ReadOutcome::Report;
    // Checked before waiting, so a read left empty only because a slow reply is still on its way
    // keeps the poll open.
    const bool replyOnItsWay = !replies_.Empty();
    if (WaitForReport(report, timeoutMs))
        return ReadOutcome::Report;
    // The host's series of reads after a poll ends with one that gets nothing.
    if (!replyOnItsWay)
        pollOpen_ = false;
    return ReadOutcome::Nothing;
}

void SimulatedBoard::DeviceClosed() {
    if (openDevices_ > 0)
        --openDevices_;
    // Reports queued as unasked keep their place; replies to commands are dropped once the count
    // of open devices is 0.
    if (openDevices_ == 0)
        replies_.RemoveIf([](const PendingReply& reply) { return !reply.keptOnClose; });
}

void SimulatedBoard::QueueDump() {
    QueueFullDump(machine_.memory, machine_.ports, machine_.events);
    lastDumpTime_ = BoardTimeMicroseconds();
}

void SimulatedBoard::QueueUnaskedReport(const BoardReport& report) {
    QueueReply({report, false, 0, true});
}

void SimulatedBoard::InjectGarbageReports(int count) {
    if (!IsPlugged())
        return;
    for (int i = 0; i < count; ++i) {
        BoardReport garbage;
        garbage.fill(BoardFaults::kGarbageData);
        garbage[0] = BoardFaults::kGarbageCode;
        QueueUnaskedReport(garbage);
    }
}

void SimulatedBoard::LeaveStaleReports(int count) {
    if (!IsPlugged() || count <= 0)
        return;
    // The dump works on a copy of the ports and on a queue of its own, so the live port marks and
    // event queue stay as they were.
    BoardPorts ports = machine_.ports; // a dump clears the marks; these stay
    EventQueue queue;
    QueueFullDump(machine_.memory, ports, queue);
    std::vector<BoardReport> dump;
    while (const auto event = queue.Pop())
        dump.push_back(*event);
    // The tail of back-to-back dumps: the newest report is a port-mark event closing one.
    const std::size_t first =
        (dump.size() - static_cast<std::size_t>(count) % dump.size()) % dump.size();
    // first is chosen so the last queued report is always the dump's last. With ten reports, count
    // 3 queues indices 7, 8 and 9, while count 12 queues 8 and 9, then all ten again.
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i)
        QueueUnaskedReport(dump[(first + i) % dump.size()]);
}

void SimulatedBoard::UnplugAfterCommands(int count) {
    if (count <= 0)
        Unplug();
    else
        faults_.commandsUntilUnplug = count;
}

void SimulatedBoard::Unplug() {
    // The state is set before Reset so that Reset keeps it Unplugged; unlike a device close,
    // clearing here also drops the unasked reports.
    state_ = BoardState::Unplugged;
    replies_.Clear();
    faults_.commandsUntilUnplug = 0;
    Reset();
}

void SimulatedBoard::PlugIn() {
    if (IsPlugged())
        return;
    state_ = BoardState::Halted;
    Reset();
}

} // namespace voklink
