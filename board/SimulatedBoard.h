// SimulatedBoard: a board that speaks the target's USB protocol and runs the code image on a
// CPU of its own. SimulatedBoardBackend makes it reachable as an HID device.
#pragma once

#include "board/BoardFaults.h"
#include "board/Cpu.h"
#include "board/Machine.h"
#include "board/RingQueue.h"
#include "link/Protocol.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace voklink {

class Clock;

enum class BoardState : std::uint8_t {
    Halted = 0,   // stopped; a step request or run starts it
    Running = 1,  // executes a slice of instructions per poll
    Stepping = 2, // one step requested; the next poll executes it and dumps the state
    AtBreak = 3,  // stopped by break; the host's step acknowledges it without executing
    Unplugged = 4,
};

class SimulatedBoard {
  public:
    // A running board executes this many instructions per second of board time, and pause
    // and delay wait their milliseconds of that time.
    static constexpr int kInstructionsPerSecond = 4000;
    static constexpr std::int64_t kMicrosecondsPerInstruction = 1000000 / kInstructionsPerSecond;
    // A running program's state is dumped once this much board time has passed since the
    // dump before, at the end of a slice; steps, breaks, faults and stops dump at once.
    static constexpr int kDumpIntervalMilliseconds = 100;
    // Without a clock each poll stands for one dump interval of board time: a running board
    // executes up to this many instructions per poll.
    static constexpr int kInstructionsPerPoll =
        kInstructionsPerSecond * kDumpIntervalMilliseconds / 1000;
    // A running board starts a slice only while fewer events than this wait to be read, and
    // ends the slice once this many are waiting: the host reads at most that many per poll.
    static constexpr std::size_t kEventsPerPoll = voklink::kEventsPerPoll;
    // What CmdStep and CmdStop are answered with when the board is told to answer them.
    static constexpr std::uint8_t kStepStopAcknowledge = kRunAcknowledge;
    static constexpr std::uint8_t kFirmwareVersion = 0x01;

    // --- time, when the board has a clock ---
    // A poll catches up with at most this much time since the slice before; a running
    // program loses whatever time lies beyond.
    static constexpr int kLongestSliceMilliseconds = 250;
    // A delayed reply arrives this long after its command: later than the longest read waits.
    static constexpr int kSlowReplyMilliseconds = 1500;

    SimulatedBoard();

    // --- the protocol, as the HID device uses it ---
    // One command report without its report ID: command code, then bytes 2..8.
    void ReceiveCommand(std::span<const std::uint8_t> command);
    enum class ReadOutcome { Report, Nothing };
    // The next input report for a read that waits up to timeoutMs: a pending reply first,
    // then (after a poll) one queued event. Nothing when neither is there, or when the next
    // reply is a slow one. Returns at once unless the board waits out time-outs.
    ReadOutcome NextReport(BoardReport& report, int timeoutMs = 0) {
        // The read after a poll that most often comes: the next event, no reply ahead of it.
        if (pollOpen_ && replies_.Empty() && !faults_.eventsBeforeReplies &&
            faults_.lostEventAt == 0 && !machine_.events.Empty()) [[likely]] {
            report = *machine_.events.Pop();
            return ReadOutcome::Report;
        }
        return AnyNextReport(report, timeoutMs);
    }
    void DeviceOpened() { ++openDevices_; }
    // When the last open device closes, replies still buffered for it are dropped.
    void DeviceClosed();

    // --- inspection and setup, for tests and tools ---
    BoardState State() const { return state_; }
    bool IsPlugged() const { return state_ != BoardState::Unplugged; }
    BoardMemory& Memory() { return machine_.memory; }
    const BoardMemory& Memory() const { return machine_.memory; }
    const BoardPorts& Ports() const { return machine_.ports; }
    const Peripherals& PeripheralState() const { return machine_.peripherals; }
    std::size_t PendingEvents() const { return machine_.events.Size(); }
    std::size_t PendingReplies() const { return replies_.Size(); }
    // Replies waiting for reads beyond this many push the oldest out.
    static constexpr std::size_t kReplyCapacity = 4096;
    // The time the board keeps from now on; nullptr (the default): no clock, a running board
    // executes a fixed slice per poll, as fast as the host polls. The clock must outlive the
    // board or be taken away first.
    void SetClock(Clock* clock);
    // The board's own time in microseconds: its clock's, or without one the virtual time its
    // instructions and pauses took.
    std::int64_t TimeMicroseconds() const { return BoardTimeMicroseconds(); }
    // Instructions executed since the board was created.
    std::uint64_t InstructionsExecuted() const { return instructionsExecuted_; }
    // A running board executes nothing once InstructionsExecuted reaches total: it goes on
    // running, with nothing to do, until it is stopped (a tool's instruction budget).
    void LimitInstructions(std::uint64_t total) { instructionLimit_ = total; }
    // From now on each instruction executed adds 1 at its address in counts (the ROM's 2048
    // cells); nullptr stops the counting. The counts must outlive the board or be taken away
    // first. While it counts, the CPU runs one instruction at a time.
    using ExecutionCounts = std::array<std::uint64_t, 2048>;
    void CountExecutions(ExecutionCounts* counts) { executionCounts_ = counts; }
    const Cpu& Processor() const { return cpu_; }
    // Writes bytes into ROM from address on; bytes past the ROM are ignored.
    void LoadRom(std::span<const std::uint8_t> bytes, std::uint16_t address = 0);
    // What a reset does: RAM cleared, stack pointer 0xE0, pins low, events dropped, halted.
    void Reset();

    // --- faults (docs/board.md lists them) ---
    void LoseReplies(int count = 1) { faults_.lostReplies += count; }
    // The command numbered occurrence (from 1) among those with this code from now on is
    // carried out, and its reply is never sent.
    void LoseReplyTo(std::uint8_t code, int occurrence = 1) {
        faults_.lostReplyCode = code;
        faults_.lostReplyAt = occurrence;
    }
    // The event numbered occurrence (from 1) among those handed out from now on never reaches
    // the host: a report lost on the way, as a real link may lose one.
    void LoseEvent(int occurrence = 1) { faults_.lostEventAt = occurrence; }
    // Without a clock a delayed reply misses the read that waits for it and comes with the
    // next one; with a clock it arrives kSlowReplyMilliseconds after its command.
    void DelayReplies(int count = 1) { faults_.slowReplies += count; }
    // The next quick ROM write at this address answers a wrong check byte and stores nothing.
    void CorruptQuickBlock(std::uint16_t address) { faults_.corruptQuickBlocks.insert(address); }
    // Reports nobody asked for, ahead of every later reply.
    void InjectGarbageReports(int count);
    // The last count events of dumps of the present state, left in the board's outgoing
    // buffer ahead of every later reply: neither a reset nor the host closing the device
    // removes them, only reading them or a loss of power.
    void LeaveStaleReports(int count);
    // CmdStep and CmdStop are answered with kStepStopAcknowledge.
    void AnswerStepAndStop(bool on = true) { faults_.answerStepAndStop = on; }
    // Waiting events go out ahead of waiting replies, and without a poll.
    void SendEventsBeforeReplies(bool on = true) { faults_.eventsBeforeReplies = on; }
    // The board carries out count more commands and unplugs right after the last of them,
    // whose reply is lost with the power. 0 unplugs at once.
    void UnplugAfterCommands(int count);
    // With a clock, a read that gets nothing waits its whole time-out on the clock (and a
    // slow reply due within it arrives when it is due). No effect without a clock.
    void WaitOutTimeouts(bool on = true) { faults_.waitOutTimeouts = on; }
    // A running program's state is dumped at every poll, not once a dump interval: a board
    // that does not pace its dumps.
    void DumpEveryPoll(bool on = true) { faults_.dumpEveryPoll = on; }
    // Unplugging loses power: RAM, pins, events and buffered replies are gone, ROM stays.
    void Unplug();
    void PlugIn();

  private:
    struct PendingReply {
        BoardReport report;
        bool slow = false;
        std::int64_t dueMilliseconds = 0; // with a clock: when a slow reply arrives
        bool keptOnClose = false;         // in the board's own buffer, not the host's
    };

    // Command handlers (BoardProtocol.cpp).
    void Stop();
    void Run();
    void RequestStep();
    void WriteRam(std::span<const std::uint8_t> command);
    void ReadRam(std::span<const std::uint8_t> command);
    void WriteRom(std::span<const std::uint8_t> command);
    void ReadRom(std::span<const std::uint8_t> command);
    void ResetCommand();
    void Fetch();
    void Poll();
    void WriteRomQuick(std::span<const std::uint8_t> command);

    void Reply(const BoardReport& report);
    void QueueReply(const PendingReply& reply);
    // A report that answers no command; it stays in the board's buffer when the host closes.
    void QueueUnaskedReport(const BoardReport& report);
    // NextReport in every case.
    ReadOutcome AnyNextReport(BoardReport& report, int timeoutMs);
    // A report ready for the read now, if any; without waiting.
    bool TakeReport(BoardReport& report);
    // The next queued event, past one the faults lose.
    std::optional<BoardReport> PopEvent();
    // With a clock and the time-outs waited out: waits for a slow reply due within the
    // time-out, or the whole time-out. True when the reply arrived.
    bool WaitForReport(BoardReport& report, int timeoutMs);
    void QueueDump();

    // Execution per poll (BoardExecution.cpp).
    void ExecuteStep();
    void ExecuteSlice();
    std::int64_t NowMicroseconds() const;
    // With a clock its time; without one, the time the instructions executed and the pauses
    // would have taken.
    std::int64_t BoardTimeMicroseconds() const;
    // A run (re)starts the board's time from now, or from the end of a pause still lasting.
    void StartProgramTime();

    Cpu cpu_;
    Machine machine_;
    BoardState state_ = BoardState::Halted;
    RingQueue<PendingReply> replies_;
    bool pollOpen_ = false;
    int openDevices_ = 0;
    std::uint64_t instructionsExecuted_ = 0;
    std::uint64_t instructionLimit_ = UINT64_MAX;
    ExecutionCounts* executionCounts_ = nullptr;
    std::uint64_t RunCounted(std::uint64_t most);
    std::int64_t virtualTime_ = 0;  // µs; without a clock
    std::int64_t lastDumpTime_ = 0; // board time of the last dump
    BoardFaults faults_;
    Clock* clock_ = nullptr;
    // With a clock: the board time (µs of the clock) at which the program's next instruction
    // starts; later than now while a pause lasts.
    std::int64_t programTime_ = 0;
    // With a clock: a stepped pause or delay lasts; the step's dump comes when it ends.
    bool stepInPause_ = false;
};

} // namespace voklink
