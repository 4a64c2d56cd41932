// Breakpoints: setting and clearing breakpoints on source lines, the break instruction written
// over their first code byte and the original byte put back, and the marks in the listing.
#include "debugger/Debugger.h"

#include "assembler/Assembler.h"
#include "debugger/RomByteWrite.h"
#include "debugger/RunStateMachine.h"
#include "link/HexText.h"
#include "link/TargetLink.h"

#include <algorithm>

namespace voklink {
int Debugger::ToggleBreakpoint(int line) {
    const std::optional<int> changed = breakpoints_.Toggle(programLines_, line);
    if (!changed)
        return 0;
    const std::int32_t address = programLines_.CodeAddress(*changed);
    if (!breakpoints_.Has(*changed)) {
        // A cleared breakpoint's cell goes back at once, whatever the program does.
        if (address != runTarget_)
            RestoreCell(address, true);
    } else if (IsRunningState(runState_)) {
        ArmCell(address, true); // the running program meets it from now on
    }
    ShowBreakpointMarks();
    return *changed;
}

void Debugger::ShowBreakpointMarks() {
    if (window_ != nullptr)
        window_->MarkBreakpointLines(breakpoints_.Lines());
    ShowSourcePosition();
}

bool Debugger::IsWanted(std::int32_t address) const {
    if (address < 0)
        return false;
    if (address == runTarget_)
        return true;
    const int line = programLines_.LineAt(address);
    return line != 0 && breakpoints_.Has(line);
}

// The cell is listed before it is written: a write whose confirmation does not come may have
// reached the ROM all the same.
bool Debugger::ArmCell(std::int32_t address, bool tell) {
    const std::uint8_t original = programLines_.ImageByte(address);
    if (original == kBreakInstruction)
        return true; // a break of the program's own
    if (patched_.count(address) != 0 && unsure_.count(address) == 0)
        return true; // armed already
    patched_.emplace(address, original);
    unsure_.insert(address);
    const RomByteWritten written = WriteRomByte(link_, address, kBreakInstruction);
    if (written == RomByteWritten::Confirmed) {
        unsure_.erase(address);
        return true;
    }
    if (tell)
        ShowMessage(RomByteWriteMessage(written, address, kBreakInstruction, Reply(1)));
    return false;
}

bool Debugger::RestoreCell(std::int32_t address, bool tell) {
    const auto cell = patched_.find(address);
    if (cell == patched_.end())
        return true;
    const std::uint8_t original = cell->second;
    const RomByteWritten written = WriteRomByte(link_, address, original);
    if (written == RomByteWritten::Confirmed) {
        patched_.erase(cell);
        unsure_.erase(address);
        return true;
    }
    unsure_.insert(address);
    if (tell)
        ShowMessage(RomByteWriteMessage(written, address, original, Reply(1)));
    return false;
}

// Stops at the first cell the board does not confirm: a board that does not answer one will
// not answer the next, and one message is enough.
bool Debugger::ArmAll() {
    breakpointsArmed_ = true;
    for (const int line : breakpoints_.Lines()) {
        if (!ArmCell(programLines_.CodeAddress(line), true))
            return false;
    }
    return runTarget_ < 0 || ArmCell(runTarget_, true);
}

void Debugger::RestorePatchedCells(bool tell) {
    breakpointsArmed_ = false;
    while (!patched_.empty()) {
        if (!RestoreCell(patched_.begin()->first, tell))
            return;
    }
}

bool Debugger::ReleaseBreakpoints(bool tell) {
    runTarget_ = -1;
    // A cell stepped over is not armed again once the breakpoints are released, and the run
    // that would follow the step over a breakpoint (arming them all again) is not made.
    steppedOver_ = -1;
    // Nor does a step over or out go on step by step.
    const bool runToFollow = runState_ == RunControlState::SteppingOverBreakpoint ||
                             runState_ == RunControlState::SteppedOverBreakpoint ||
                             InStepSeries(runState_);
    if (patched_.empty() && !runToFollow)
        return true;
    if (runState_ != RunControlState::Halted && runState_ != RunControlState::AtBreak) {
        StopProgram();
        MoveRunState(runState_, RunEvent::Stop);
        SettleBoard();
    }
    RestorePatchedCells(tell);
    return patched_.empty();
}

std::string Debugger::UnconfirmedCellsMessage() const {
    if (patched_.empty())
        return {};
    std::string text = "The board did not confirm that these ROM cells hold the program again "
                       "(address:original byte):";
    for (const auto& [address, original] : patched_)
        text +=
            "\r\n" + HexText(static_cast<std::int16_t>(address), 4) + ":" + HexText(original, 2);
    return text;
}

void Debugger::ForgetRunTarget() {
    const std::int32_t target = runTarget_;
    runTarget_ = -1;
    if (target >= 0 && !IsWanted(target))
        RestoreCell(target, true);
}

// What the last assembly downloaded is the program the breakpoints belong to from now on.
bool Debugger::ProgramDownloaded() {
    programLines_ = ProgramLines::FromResult(*program_);
    breakpoints_.Follow(programLines_);
    // The download wrote every cell up to LocationCounter.
    std::erase_if(patched_,
                  [&](const auto& cell) { return cell.first <= program_->LocationCounter; });
    std::erase_if(unsure_, [&](std::int32_t address) { return patched_.count(address) == 0; });
    programCounterOwed_ = -1;
    MoveRunState(runState_, RunEvent::Reset);
    ForgetSteps(kHistoryClearedByReset);
    programCounterKnown_ = false;
    preparedStateShown_ = false;
    runTarget_ = -1;
    steppedOver_ = -1;
    breakDump_ = {};
    breakpointsArmed_ = false;
    return true;
}

} // namespace voklink
