// StepBack: the step history the host keeps and the step back that writes the earlier state
// into the board's RAM again, each cell confirmed by the write's own reply.
#include "debugger/Debugger.h"

#include "assembler/AssemblyResult.h"
#include "assembler/InstructionDecoder.h"
#include "assembler/InstructionTable.h"
#include "debugger/RomByteWrite.h"
#include "debugger/RunStateMachine.h"
#include "link/HexText.h"
#include "link/Protocol.h"
#include "link/TargetLink.h"

#include <algorithm>
#include <utility>

namespace voklink {
namespace {

// The cells every dump carries: what the host knows of them before and after each step.
bool InDump(std::uint8_t address) {
    // A write that lands in these cells needs no read of its own, since the status and register
    // copies already restore them: seven cells from the program counter's high byte, then the
    // registers up to the stack's end.
    return (address >= TargetRam::ProgramCounterHigh &&
            address < TargetRam::ProgramCounterHigh + 7) ||
           (address >= TargetRam::Registers && address < TargetRam::StackEnd);
}

std::string CellName(std::uint8_t address) {
    return "0x" + Hex2(address);
}

} // namespace

// Before a step from a halted board: the state the dump showed, and the RAM or ROM cell the
// instruction may write through a computed address, read from the board. "" when the step is
// recorded; otherwise why not, and nothing changed.
std::string Debugger::BeginStepRecord() {
    // The record is built from the host's own copies and history rows, with no exchange with the
    // board.
    StepRecord record;
    std::copy_n(StatusBytes.begin(), record.status.size(), record.status.begin());
    std::copy_n(RamImage.begin(), record.registers.size(), record.registers.begin());
    // Before the first dump the status copy holds stack pointer 0, while the prepared board's
    // stack stands at the bottom, so the known value is recorded and a step back writes the real
    // one.
    record.status[2] = KnownStackPointer();
    record.portLevels = PortLevels;
    record.portMarks = PortMarks;
    record.statusRows = StatusHistory;
    record.ramRows = RamHistory;
    record.levelRows = LevelHistory;
    record.markRows = MarkHistory;

    // The address is kept to 11 bits and the four bytes wrap with it: pc 0x7FE reads cells 0x7FE,
    // 0x7FF, 0x000 and 0x001.
    const std::int32_t pc = ShownProgramCounter() & 0x7FF;
    std::array<std::uint8_t, 4> bytes{};
    for (std::size_t k = 0; k < bytes.size(); ++k)
        bytes[k] = ImageCell((pc + static_cast<std::int32_t>(k)) & 0x7FF);
    const DecodedInstruction instruction = TableDecoder().Decode(
        std::span<const std::uint8_t, 4>(bytes), static_cast<std::uint16_t>(pc));
    const OperationId operation =
        instruction.slot < 0
            ? OperationId::None
            : InstructionRows()[static_cast<std::size_t>(instruction.slot)].operation;
    // Register numbers are masked to 0..31; a word register n is the byte pair 2n (high) and 2n+1
    // (low), so register 3 reads cells 6 and 7.
    const auto byteRegister = [this](int number) {
        return RamImage[static_cast<std::size_t>(number & 0x1F)];
    };
    const auto wordRegister = [this](int number) {
        const std::size_t high = 2 * static_cast<std::size_t>(number & 0x1F);
        return static_cast<std::uint16_t>(RamImage[high] << 8 | RamImage[high + 1]);
    };
    // -1 means no write is recorded. The `writeram` address is the byte in its second register;
    // the `poke` address is the high byte of its first word register.
    int written = -1;
    if (operation == OperationId::WriteRam)
        written = byteRegister(instruction.second);
    else if (operation == OperationId::Poke)
        written = wordRegister(instruction.first) >> 8;
    // A failed read returns before pendingStep_ is touched, so the step is refused and nothing
    // changes.
    if (written >= 0 && !InDump(static_cast<std::uint8_t>(written))) {
        WrittenCell cell{.address = static_cast<std::uint8_t>(written)};
        if (!ReadRamCell(cell.address, cell.before))
            return "Step back: RAM cell " + CellName(cell.address) +
                   " could not be read before the step";
        record.written.push_back(cell);
    }
    // The ROM address from the word register is sent low byte first, so 0x1A3 goes as 0xA3 then
    // 0x01. If no reply comes, romBeforeKnown stays false and a step back only notes the cell.
    if (operation == OperationId::WriteRom) {
        record.romWritten = wordRegister(instruction.second) & 0x7FF;
        const auto low = static_cast<std::uint8_t>(record.romWritten % 256);
        const auto high = static_cast<std::uint8_t>(record.romWritten / 256);
        link_.SendCommand(CmdReadRom, low, high);
        record.romBeforeKnown = link_.PollReply();
        record.romBefore = link_.ReplyBuffer()[1];
    }
    // The record waits here and joins the history only in EndStepRecord, once the step's dump has
    // closed.
    pendingStep_ = std::move(record);
    return {};
}

// The dump after the step has closed: the step joins the history.
void Debugger::EndStepRecord() {
    // No pending record means the step was not recorded, or it was forgotten before its dump
    // closed.
    if (!pendingStep_)
        return;
    steps_.Push(std::move(*pendingStep_));
    pendingStep_.reset();
    ShowStepBackState();
}

void Debugger::ForgetSteps(const std::string& why) {
    pendingStep_.reset();
    // The same reason on an empty history changes nothing, so the button is not set again.
    if (steps_.Empty() && steps_.WhyEmpty() == why)
        return;
    steps_.Clear(why);
    ShowStepBackState();
}

void Debugger::ShowStepBackState() {
    if (window_ != nullptr)
        window_->SetStepBack(steps_.Empty() ? steps_.WhyEmpty() : std::string());
}

void Debugger::StepBack() {
    if (runState_ != RunControlState::Halted && runState_ != RunControlState::AtBreak) {
        ShowMessage(kStepBackWhileRunning);
        return;
    }
    if (steps_.Empty()) {
        ShowMessage(steps_.WhyEmpty());
        return;
    }
    // A pending hit and an owed program counter are served first; if either fails, the step back
    // does not happen.
    if (!ServePendingHit() || !PayProgramCounterOwed())
        return;
    const StepRecord& record = steps_.Newest();

    // The cells that differ, then the program counter, high byte first: the board goes on
    // where the two cells point once both are written.
    std::vector<std::pair<std::uint8_t, std::uint8_t>> writes;
    for (const WrittenCell& cell : record.written)
        writes.emplace_back(cell.address, cell.before);
    // Status bytes 2 to 6 go before everything else in the status, and the two program counter
    // bytes go last, so the board takes up the earlier place only after every other cell is
    // written.
    for (std::size_t k = 2; k < 7; ++k) {
        if (record.status[k] != StatusBytes[k])
            writes.emplace_back(static_cast<std::uint8_t>(TargetRam::ProgramCounterHigh + k),
                                record.status[k]);
    }
    for (std::size_t i = 0; i < record.registers.size(); ++i) {
        if (record.registers[i] != RamImage[i])
            writes.emplace_back(static_cast<std::uint8_t>(TargetRam::Registers + i),
                                record.registers[i]);
    }
    writes.emplace_back(TargetRam::ProgramCounterHigh, record.status[0]);
    writes.emplace_back(TargetRam::ProgramCounterLow, record.status[1]);
    // The first write that fails returns before any host copy or the history changes.
    for (const auto& [address, value] : writes) {
        if (!WriteRamCell(address, value)) {
            ShowMessage("Step back: RAM cell " + CellName(address) + " could not be written (" +
                        Hex2(value) + "); the step history is as it was");
            return;
        }
    }

    std::string note;
    if (record.romWritten >= 0) {
        const auto cell = HexText(static_cast<std::int16_t>(record.romWritten), 4);
        if (!record.romBeforeKnown)
            note = "Step back: ROM cell " + cell + " written by the program is not undone";
        else if (WriteRomByte(link_, record.romWritten, record.romBefore) !=
                 RomByteWritten::Confirmed)
            note = "Step back: ROM cell " + cell + " could not be written back";
    }
    // Pin levels are only reported here, never written back to the board.
    if (record.portLevels != PortLevels)
        note += std::string(note.empty() ? "" : "; ") + kPinsNotDrivenBack;

    // The host copies take the recorded state directly, without reading a new dump; only the first
    // 7 of the 8 status bytes are copied.
    std::copy(record.status.begin(), record.status.begin() + 7, StatusBytes.begin());
    std::copy(record.registers.begin(), record.registers.end(), RamImage.begin());
    PortMarks = record.portMarks;
    StatusHistory = record.statusRows;
    RamHistory = record.ramRows;
    LevelHistory = record.levelRows;
    MarkHistory = record.markRows;
    lastStepBackExchanges_ = static_cast<int>(writes.size());
    if (window_ != nullptr) {
        window_->MarkEchoLinesUndone(record.outputLines);
        window_->SetStepBackNote(note);
    }
    steps_.DropNewest();
    programCounterOwed_ = -1;
    MoveRunState(runState_, RunEvent::StepBack);
    // If the step just dropped was the last one, the empty history shows that the first step has
    // been reached.
    if (steps_.Empty())
        steps_.Clear(kFirstStepReached);
    ShowStepBackState();
    RefreshDebugView();
    ShowSourcePosition();
}

} // namespace voklink
