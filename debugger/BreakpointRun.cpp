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

// Run, run to line, step over a call and step out. The target is the address of the host's own
// stop (-1: a plain run); a run while the program runs to such a stop keeps it. A run asked for
// while the step over a breakpoint is on its way changes nothing: the run follows that step by
// itself.
void Debugger::BeginRun(std::int32_t target, RunEvent run) {
    if (runState_ == RunControlState::SteppingOverBreakpoint ||
        runState_ == RunControlState::SteppedOverBreakpoint)
        return;
    if (!ServePendingHit() || !PayProgramCounterOwed())
        return;
    if (runTarget_ != target)
        ForgetRunTarget();
    runTarget_ = target;
    if (BreakpointsBeforeRun(run)) {
        SendRun(run);
    } else if (runState_ != RunControlState::SteppingOverBreakpoint &&
               !RunsToItsOwnStop(runState_)) {
        // The run did not start. A cell armed for it stays listed and goes back at the next
        // stop, close or download.
        runTarget_ = -1;
    }
}

// Before run: every breakpoint armed. A program halted on a breakpoint's line first executes
// that line's instruction with a step (stepping over a breakpoint); the run follows once the
// step's dump has come. False when the run is not to be sent now.
bool Debugger::BreakpointsBeforeRun(RunEvent run) {
    const std::int32_t pc = ShownProgramCounter();
    const bool stillOnItsLine = programCounterKnown_ && !IsRunningState(runState_);
    // A cell left patched under the program counter (its restore at a hit not confirmed) holds
    // the instruction again before the program meets it.
    if (stillOnItsLine && !IsWanted(pc) && !RestoreCell(pc, true))
        return false;
    if (breakpoints_.Empty() && runTarget_ < 0)
        return true;
    if (stillOnItsLine && IsWanted(pc)) {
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
        if (window_ != nullptr)
            window_->StopMonitor();
        steppedOver_ = pc;
        followingRun_ = run;
        SendStep(RunEvent::StepOverBreakpoint);
        return false;
    }
    return ArmAll();
}

void Debugger::SendRun(RunEvent run) {
    link_.SendCommand(CmdRun);
    if (!BoardFound()) {
        if (runState_ == RunControlState::SteppedOverBreakpoint)
            MoveRunState(runState_, RunEvent::RunWithheld);
        if (!RunsToItsOwnStop(runState_))
            runTarget_ = -1;
        return;
    }
    link_.ReadReply();
    MoveRunState(runState_, run);
    ForgetSteps(kHistoryClearedByRun);
    if (window_ != nullptr)
        window_->StartMonitor();
}

// A step from a breakpoint's line executes the original instruction; while the breakpoints
// are armed (after a run), the breakpoint is armed again after the step.
bool Debugger::BreakpointsBeforeStep() {
    if (!ServePendingHit() || !PayProgramCounterOwed())
        return false;
    const std::int32_t pc = ShownProgramCounter();
    if (!programCounterKnown_ || IsRunningState(runState_))
        return true;
    if (patched_.count(pc) == 0 && !(breakpointsArmed_ && IsWanted(pc)))
        return true;
    if (!RestoreCell(pc, true))
        return false;
    steppedOver_ = pc;
    return true;
}

void Debugger::BreakpointsOnEvent(std::uint8_t code) {
    if (code == EventBreak) {
        MoveRunState(runState_, RunEvent::BreakEvent);
        breakDump_.opened = true;
    } else if (code == EventStatus) {
        breakDump_.statusCame = breakDump_.opened;
        series_.statusCame = runState_ == RunControlState::SeriesStepping;
    } else if (code == EventPortMarks) {
        programCounterKnown_ = true;
        if (IsSteppingState(runState_) && runState_ != RunControlState::SeriesStepped)
            MoveRunState(runState_, RunEvent::StepDumpEnded);
        EndStepRecord();
        if (breakDump_.opened)
            breakDump_ = BreakDump{.hitToServe = true};
    } else if (code == EventBadCommand && runState_ != RunControlState::AtBreak) {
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
    if (breakDump_.opened && breakDump_.statusCame) {
        // The break's dump did not close (an event lost, the board gone): its status tells
        // where the program stopped.
        breakDump_ = BreakDump{.hitToServe = true};
    }
    if (breakDump_.hitToServe) {
        breakDump_.hitToServe = false;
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
    // A step during a run to a line ended that run: the line's cell goes back.
    if (runTarget_ >= 0 && runState_ == RunControlState::Halted)
        ForgetRunTarget();
    if (steppedOver_ >= 0 && !IsSteppingState(runState_)) {
        const std::int32_t address = steppedOver_;
        steppedOver_ = -1;
        // Back on the same line (a loop of one instruction) it stays open until the next
        // run or step leaves it.
        if (IsWanted(address) && ShownProgramCounter() != address && !ArmCell(address, true)) {
            if (runState_ == RunControlState::SteppedOverBreakpoint)
                MoveRunState(runState_, RunEvent::RunWithheld);
            return;
        }
    }
    if (runState_ == RunControlState::SteppedOverBreakpoint)
        FinishStepOverBreakpoint();
}

// The step over a breakpoint is done and its cell armed again: the run (to a line, over a
// call, out of a subroutine) goes on.
void Debugger::FinishStepOverBreakpoint() {
    const std::int32_t pc = ShownProgramCounter();
    if (IsWanted(pc)) {
        // The next instruction carries a breakpoint too: the program stops there, as at a hit.
        RestoreCell(pc, true);
        ForgetRunTarget();
        MoveRunState(runState_, RunEvent::RunWithheld);
        return;
    }
    if (!BreakpointsBeforeRun(followingRun_)) {
        runTarget_ = -1;
        MoveRunState(runState_, RunEvent::RunWithheld);
        return;
    }
    SendRun(followingRun_);
}

// A break whose hit has not been served yet (the command came before a quiet tick): the board
// is let fall quiet and the hit served now, so the program never goes on from the address
// after the break. False while the board is still sending: nothing may go out yet.
bool Debugger::ServePendingHit() {
    if (!breakDump_.hitToServe && !breakDump_.opened)
        return true;
    SettleBoard();
    BreakpointsAfterPoll();
    if (pollSettled_ && breakDump_.opened && !breakDump_.statusCame)
        breakDump_.opened = false; // the break's dump is lost: where it stopped is not known
    return !breakDump_.hitToServe && !breakDump_.opened;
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
    BeginRun(programLines_.CodeAddress(target), RunEvent::RunToLine);
}

} // namespace voklink
