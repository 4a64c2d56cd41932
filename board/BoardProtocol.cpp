// BoardProtocol: the board's answer to each command code of the host.
#include "board/SimulatedBoard.h"

#include "link/Protocol.h"

namespace voklink {
namespace {

std::uint16_t RomAddress(std::span<const std::uint8_t> command) {
    return static_cast<std::uint16_t>(command[2] << 8 | command[1]);
}

} // namespace

/* Command report without its report ID: @0 command code; @1 RAM address or ROM address low
   byte; @2 ROM address high byte; @3 value; @3..6 the quick block's four bytes. */
void SimulatedBoard::ReceiveCommand(std::span<const std::uint8_t> command) {
    if (!IsPlugged() || command.empty())
        return;
    std::array<std::uint8_t, 8> bytes{};
    for (std::size_t i = 0; i < bytes.size() && i < command.size(); ++i)
        bytes[i] = command[i];
    if (faults_.lostReplyAt > 0 && bytes[0] == faults_.lostReplyCode && --faults_.lostReplyAt == 0)
        ++faults_.lostReplies; // this command's own reply

    switch (bytes[0]) {
    case CmdStop:
        Stop();
        break;
    case CmdRun:
        Run();
        break;
    case CmdStep:
        RequestStep();
        break;
    case CmdWriteRam:
        WriteRam(bytes);
        break;
    case CmdReadRam:
        ReadRam(bytes);
        break;
    case CmdWriteRom:
        WriteRom(bytes);
        break;
    case CmdReadRom:
        ReadRom(bytes);
        break;
    case CmdReset:
        ResetCommand();
        break;
    case CmdFetch:
        Fetch();
        break;
    case CmdPoll:
        Poll();
        break;
    case CmdWriteRomQuick:
        WriteRomQuick(bytes);
        break;
    default:
        break; // unknown codes get no answer
    }
    if (faults_.commandsUntilUnplug > 0 && --faults_.commandsUntilUnplug == 0)
        Unplug();
}

// Stop halts and dumps the state, so the host shows what a change of registers did. It
// ends a pause that lasts.
void SimulatedBoard::Stop() {
    state_ = BoardState::Halted;
    stepInPause_ = false;
    programTime_ = NowMicroseconds();
    QueueDump();
    if (faults_.answerStepAndStop)
        Reply({kStepStopAcknowledge});
}

void SimulatedBoard::Run() {
    if (state_ != BoardState::Running) {
        StartProgramTime();
        lastDumpTime_ = BoardTimeMicroseconds(); // the first dump one interval after the run
    }
    stepInPause_ = false;
    state_ = BoardState::Running;
    Reply({kRunAcknowledge});
}

// The host answers a break with a step: that only acknowledges the break. Further requests
// before the poll that carries the step out are the same step.
void SimulatedBoard::RequestStep() {
    state_ = state_ == BoardState::AtBreak ? BoardState::Halted : BoardState::Stepping;
    if (faults_.answerStepAndStop)
        Reply({kStepStopAcknowledge});
}

void SimulatedBoard::WriteRam(std::span<const std::uint8_t> command) {
    machine_.memory.SetRam(command[1], command[3]);
    Reply({machine_.memory.Ram(command[1])});
}

void SimulatedBoard::ReadRam(std::span<const std::uint8_t> command) {
    Reply({machine_.memory.Ram(command[1])});
}

// The reply echoes the value received, also past the ROM where nothing is stored; the host's
// read-back tells what was kept.
void SimulatedBoard::WriteRom(std::span<const std::uint8_t> command) {
    machine_.memory.SetRom(RomAddress(command), command[3]);
    Reply({command[3]});
}

void SimulatedBoard::ReadRom(std::span<const std::uint8_t> command) {
    Reply({machine_.memory.Rom(RomAddress(command))});
}

void SimulatedBoard::ResetCommand() {
    Reset();
    Reply({kReadyReply});
}

/* Fetch reply: @0 PC high; @1 PC low; @2 SP; @3 flags; @4 control byte; @5 board state
   (0 halted, 1 running, 2 stepping, 3 at a break); @6 events waiting (at most 255);
   @7 firmware version. */
void SimulatedBoard::Fetch() {
    const BoardMemory& memory = machine_.memory;
    const std::size_t waiting = machine_.events.Size();
    Reply({memory.Ram(TargetRam::ProgramCounterHigh), memory.Ram(TargetRam::ProgramCounterLow),
           memory.StackPointer(), memory.Ram(TargetRam::Flags), memory.Ram(TargetRam::Control),
           static_cast<std::uint8_t>(state_),
           static_cast<std::uint8_t>(waiting > 255 ? 255 : waiting), kFirmwareVersion});
}

void SimulatedBoard::Poll() {
    pollOpen_ = true;
    if (state_ == BoardState::Stepping)
        ExecuteStep();
    else if (state_ == BoardState::Running)
        ExecuteSlice();
}

// The check byte is the XOR of both address bytes and the four code bytes as the board kept
// them; the fifth code byte takes no part. Past the ROM nothing is kept and the cells count as
// kAbsentRomByte, so a block that carries anything else there is not confirmed.
void SimulatedBoard::WriteRomQuick(std::span<const std::uint8_t> command) {
    const std::uint16_t address = RomAddress(command);
    std::uint8_t check = command[1] ^ command[2];
    if (faults_.corruptQuickBlocks.erase(address) > 0) {
        for (std::size_t i = 3; i <= 6; ++i)
            check ^= command[i];
        Reply({static_cast<std::uint8_t>(~check)});
        return;
    }
    // Counted past 0xFFFF, not wrapped: a block at the top of the range keeps nothing.
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t cell = address + i;
        const bool kept = cell < kBoardRomSize &&
                          machine_.memory.SetRom(static_cast<std::uint16_t>(cell), command[3 + i]);
        check ^= kept ? command[3 + i] : kAbsentRomByte;
    }
    Reply({check});
}

} // namespace voklink
