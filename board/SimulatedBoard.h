// SimulatedBoard: a board that speaks the target's USB protocol and runs the code image on a
// CPU of its own. SimulatedBoardBackend makes it reachable as an HID device.
#pragma once

#include "board/BoardFaults.h"
#include "board/Cpu.h"
#include "board/Machine.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>

namespace voklink {

enum class BoardState : std::uint8_t {
    Halted = 0,   // stopped; a step request or run starts it
    Running = 1,  // executes a slice of instructions per poll
    Stepping = 2, // one step requested; the next poll executes it and dumps the state
    AtBreak = 3,  // stopped by break; the host's step acknowledges it without executing
    Unplugged = 4,
};

class SimulatedBoard {
  public:
    static constexpr int kInstructionsPerPoll = 64;
    // A running board starts a slice only while fewer events than this wait to be read, and
    // ends the slice once this many are waiting: the host reads at most 15 per poll.
    static constexpr std::size_t kEventsPerPoll = 15;
    // A running board dumps its state after a slice that leaves nothing else waiting for the
    // host, and at the latest after this many slices, so the debugger follows a running
    // program without starving its output.
    static constexpr int kSlicesPerDump = 8;
    static constexpr std::uint8_t kReadyReply = 0x81;
    static constexpr std::uint8_t kRunAcknowledge = 0x40;
    static constexpr std::uint8_t kFirmwareVersion = 0x01;

    SimulatedBoard();

    // --- the protocol, as the HID device uses it ---
    // One command report without its report ID: command code, then bytes 2..8.
    void ReceiveCommand(std::span<const std::uint8_t> command);
    enum class ReadOutcome { Report, Nothing };
    // The next input report for a read: a pending reply first, then (after a poll) one
    // queued event. Nothing when neither is there, or when the next reply is a slow one.
    ReadOutcome NextReport(BoardReport& report);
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
    std::size_t PendingReplies() const { return replies_.size(); }
    // Instructions executed since the board was created.
    std::uint64_t InstructionsExecuted() const { return instructionsExecuted_; }
    const Cpu& Processor() const { return cpu_; }
    // Writes bytes into ROM from address on; bytes past the ROM are ignored.
    void LoadRom(std::span<const std::uint8_t> bytes, std::uint16_t address = 0);
    // What a reset does: RAM cleared, stack pointer 0xE0, pins low, events dropped, halted.
    void Reset();

    // --- faults ---
    void LoseReplies(int count = 1) { faults_.lostReplies += count; }
    void DelayReplies(int count = 1) { faults_.slowReplies += count; }
    // The next quick ROM write at this address answers a wrong check byte and stores nothing.
    void CorruptQuickBlock(std::uint16_t address) { faults_.corruptQuickBlocks.insert(address); }
    // Reports nobody asked for, ahead of every later reply.
    void InjectGarbageReports(int count);
    // Unplugging loses power: RAM, pins, events and buffered replies are gone, ROM stays.
    void Unplug();
    void PlugIn();

  private:
    struct PendingReply {
        BoardReport report;
        bool slow = false;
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
    void QueueDump();
    void ExecuteStep();
    void ExecuteSlice();

    Cpu cpu_;
    Machine machine_;
    BoardState state_ = BoardState::Halted;
    std::deque<PendingReply> replies_;
    bool pollOpen_ = false;
    int openDevices_ = 0;
    std::uint64_t instructionsExecuted_ = 0;
    int slicesSinceDump_ = 0;
    BoardFaults faults_;
};

} // namespace voklink
