// BreakpointRun: breakpoints while the program runs — armed before a run, recognised in the
// break's dump, put back at the stop, stepped over before the program goes on — and the stop
// button.
#include "debugger/Debugger.h"

#include "debugger/RunStateMachine.h"
#include "link/Protocol.h"
#include "link/TargetLink.h"

#include <algorithm>

namespace voklink {
namespace {

// Poll series the stop waits for the board to fall silent; a board still sending after them
// is running on and left to the timer.
constexpr int kSettleSeries = 4;

} // namespace

std::int32_t Debugger::ShownProgramCounter() const {
    return (StatusBytes[0] * 256 + StatusBytes[1]) & 0x7FFF;
}

// Before run: every breakpoint armed. A program halted on a breakpoint's line first executes
// that line's instruction with a step; the run follows once the step's dump has come.
bool Debugger::BreakpointsBeforeRun() {
    if (!ServePendingHit() || !PayProgramCounterOwed())
        return false;
    const std::int32_t pc = ShownProgramCounter();
    // A cell left patched under the program counter (its restore at a hit not confirmed) holds
    // the instruction again before the program meets it.
    if (programCounterKnown_ && runState_ != TargetRunState::Running && !IsWanted(pc) &&
        !RestoreCell(pc, true))
        return false;
    if (breakpoints_.Empty() && runTarget_ < 0)
        return true;
    if (programCounterKnown_ && runState_ != TargetRunState::Running && IsWanted(pc)) {
        if (!RestoreCell(pc, true))
            return false;
        breakpointsArmed_ = true;
        for (const int line : breakpoints_.Lines()) {
            const std::int32_t address = programLines_.CodeAddress(line);
            if (address != pc && !ArmCell(address, true))
                return false;
        }
        if (runTarget_ != pc && runTarget_ >= 0 && !ArmCell(runTarget_, true))
            return false;
        StepProgram();
        steppedOver_ = pc;
        runAfterStep_ = true;
        return false;
    }
    return ArmAll();
}

// A step from a breakpoint's line executes the original instruction; while the breakpoints
// are armed (after a run), the breakpoint is armed again after the step.
bool Debugger::BreakpointsBeforeStep() {
    if (!ServePendingHit() || !PayProgramCounterOwed())
        return false;
    const std::int32_t pc = ShownProgramCounter();
    if (!programCounterKnown_ || runState_ == TargetRunState::Running)
        return true;
    if (patched_.count(pc) == 0 && !(breakpointsArmed_ && IsWanted(pc)))
        return true;
    if (!RestoreCell(pc, true))
        return false;
    steppedOver_ = pc;
    runAfterStep_ = false;
    return true;
}

void Debugger::BreakpointsOnEvent(std::uint8_t code) {
    if (code == EventBreak) {
        MoveRunState(runState_, RunEvent::BreakEvent);
        breakSeen_ = true;
    } else if (code == EventStatus) {
        breakStatusSeen_ = breakSeen_;
    } else if (code == EventPortMarks) {
        programCounterKnown_ = true;
        if (runState_ == TargetRunState::Stepping)
            MoveRunState(runState_, RunEvent::StepDumpEnded);
        if (breakSeen_) {
            breakSeen_ = false;
            breakStatusSeen_ = false;
            hitPending_ = true;
        }
    } else if (code == EventBadCommand && runState_ != TargetRunState::AtBreak) {
        // Bytes that are no instruction, or a stack fault: the board has halted on them.
        MoveRunState(runState_, RunEvent::Fault);
        faultPending_ = true;
    }
}

// After a tick's poll series, once nothing more came: the board is quiet, and ROM writes get
// their own replies.
void Debugger::BreakpointsAfterPoll() {
    if (!pollSettled_)
        return;
    if (breakSeen_ && breakStatusSeen_) {
        // The break's dump did not close (an event lost, the board gone): its status tells
        // where the program stopped.
        breakSeen_ = false;
        breakStatusSeen_ = false;
        hitPending_ = true;
    }
    if (hitPending_) {
        hitPending_ = false;
        runAfterStep_ = false;
        // The break is one byte: the dump shows the address after it. The program goes on
        // from the breakpoint's address whether or not its original byte was confirmed (a
        // restore not confirmed is told, and tried again before the program goes on).
        // A break the program does not have is one of ours, even when its cell was put back
        // between the break and this tick (a breakpoint cleared, the line run to forgotten).
        const std::int32_t address = ShownProgramCounter() - 1;
        bool moved = false;
        if (address >= 0 && programLines_.ImageByte(address) != kBreakInstruction) {
            RestoreCell(address, true);
            programCounterOwed_ = address;
            moved = PayProgramCounterOwed();
        }
        ForgetRunTarget();
        if (moved)
            RefreshDebugView();
    }
    if (faultPending_) {
        faultPending_ = false;
        runTarget_ = -1;
        RestorePatchedCells(); // the program has stopped
    }
    if (steppedOver_ >= 0 && runState_ != TargetRunState::Stepping) {
        const std::int32_t address = steppedOver_;
        steppedOver_ = -1;
        const bool goOn = runAfterStep_ && runState_ == TargetRunState::Halted;
        runAfterStep_ = false;
        // Back on the same line (a loop of one instruction) it stays open until the next
        // run or step leaves it.
        if (IsWanted(address) && ShownProgramCounter() != address && !ArmCell(address, true))
            return;
        if (!goOn)
            return;
        if (IsWanted(ShownProgramCounter())) {
            // The next instruction carries a breakpoint too: the program stops there, as at
            // a hit.
            RestoreCell(ShownProgramCounter(), true);
            ForgetRunTarget();
            return;
        }
        RunProgram();
    }
}

// A break whose hit has not been served yet (the command came before a quiet tick): the board
// is let fall quiet and the hit served now, so the program never goes on from the address
// after the break. False while the board is still sending: nothing may go out yet.
bool Debugger::ServePendingHit() {
    if (!hitPending_ && !breakSeen_)
        return true;
    SettleBoard();
    BreakpointsAfterPoll();
    if (pollSettled_ && breakSeen_ && !breakStatusSeen_)
        breakSeen_ = false; // the break's dump is lost: where it stopped is not known
    return !hitPending_ && !breakSeen_;
}

// A hit's program counter still owed is moved to the breakpoint's address; false (the user
// told) when the board did not confirm it, and the program must not go on.
bool Debugger::PayProgramCounterOwed() {
    if (programCounterOwed_ < 0)
        return true;
    if (!MoveProgramCounter(programCounterOwed_))
        return false;
    programCounterOwed_ = -1;
    return true;
}

// The board's program counter to the breakpoint's address, so that the instruction there is
// the next one, and the debugger's copy with it. Each write is confirmed by its own reply: a
// read that got nothing leaves zeros, which are no echo of a 0x00.
bool Debugger::MoveProgramCounter(std::int32_t address) {
    const auto high = static_cast<std::uint8_t>(address >> 8 & 0xFF);
    const auto low = static_cast<std::uint8_t>(address & 0xFF);
    WriteRam(TargetRam::ProgramCounterHigh, high);
    const bool highWritten = link_.DeviceFound() && Reply(1) == high;
    WriteRam(TargetRam::ProgramCounterLow, low);
    const bool lowWritten = link_.DeviceFound() && Reply(1) == low;
    if (!highWritten || !lowWritten) {
        ShowNoTarget();
        return false;
    }
    StatusBytes[0] = high;
    StatusBytes[1] = low;
    StatusHistory[0][0] = high;
    StatusHistory[1][0] = low;
    return true;
}

// Polls until a read finds nothing, handling what comes (the stop's dump among it).
void Debugger::SettleBoard() {
    for (int series = 0; series < kSettleSeries; ++series) {
        link_.SendCommand(CmdPoll);
        PollTarget();
        if (pollSettled_)
            return;
    }
}

void Debugger::HaltProgram() {
    if (window_ != nullptr)
        window_->StopMonitor();
    StopProgram();
    if (!BoardFound())
        return; // the patched cells stay listed, put back at the next stop, close or download
    MoveRunState(runState_, RunEvent::Stop);
    steppedOver_ = -1;
    runAfterStep_ = false;
    SettleBoard();
    // A break that came before the stop is served, not dropped: its cell goes back and the
    // program counter to its address.
    ServePendingHit();
    runTarget_ = -1;
    RestorePatchedCells();
    RefreshDebugView();
}

void Debugger::RunToLine(int line) {
    const int target = programLines_.NextLineWithCode(line);
    if (target == 0)
        return;
    runTarget_ = programLines_.CodeAddress(target);
    RunProgram();
}

} // namespace voklink
