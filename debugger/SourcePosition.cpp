// SourcePosition: the source view's texts, and the position the debugger hands its window.
#include "debugger/SourcePosition.h"

#include "assembler/AssemblyResult.h"
#include "debugger/Debugger.h"
#include "link/HexText.h"

namespace voklink {

SourceStop SourceStopOf(TargetRunState state, bool onBreakpoint, bool afterOwnBreak) {
    switch (state) {
    case TargetRunState::Running:
        return SourceStop::Running;
    case TargetRunState::AtBreak:
        if (onBreakpoint)
            return SourceStop::Breakpoint;
        // Not the program's own break: the line run to.
        return afterOwnBreak ? SourceStop::Break : SourceStop::Halted;
    default:
        // A step's dump has not come yet: the program stands where it stood until it does.
        return onBreakpoint ? SourceStop::Breakpoint : SourceStop::Halted;
    }
}

std::string SourcePositionText(const SourcePosition& position, int shownLine, bool changedSinceRun,
                               bool boardLost) {
    if (boardLost)
        return "Board lost";
    std::string text;
    switch (position.stop) {
    case SourceStop::Running:
        return changedSinceRun ? "Running, changed since Run" : "Running";
    case SourceStop::Halted:
        text = "Halted";
        break;
    case SourceStop::Breakpoint:
        text = "Stopped at breakpoint";
        break;
    case SourceStop::Break:
        text = "Stopped at break";
        break;
    }
    if (position.programCounter < 0)
        return text;
    const std::string address = "(" + Hex4(position.programCounter) + ")";
    if (changedSinceRun)
        return text + " " + address + ", changed since Run";
    if (shownLine <= 0)
        return text + " " + address;
    const char* joint = position.stop == SourceStop::Halted ? " at line " : ", line ";
    return text + joint + std::to_string(shownLine) + " " + address;
}

SourcePosition Debugger::CurrentSourcePosition() const {
    SourcePosition position;
    position.program = program_;
    position.breakpoints = breakpoints_.Lines();
    if (program_->LineCount > 0) {
        position.programCounter = ShownProgramCounter();
        position.line = LineForAddress(position.programCounter);
    }
    // The program's own break is an instruction of its text just before the program counter.
    const std::int32_t before = position.programCounter - 1;
    const int breakLine = before >= 0 ? CodeLineContaining(*program_, before) : 0;
    const bool afterOwnBreak = breakLine != 0 && programLines_.CodeAddress(breakLine) == before &&
                               programLines_.ImageByte(before) == kBreakInstruction;
    // A step over or out that goes step by step shows as the run it replaces: no arrow until
    // it ends.
    const TargetRunState state = InStepSeries(runState_) ? TargetRunState::Running : RunState();
    position.stop =
        SourceStopOf(state, position.line != 0 && breakpoints_.Has(position.line), afterOwnBreak);
    if (position.stop == SourceStop::Running)
        position.line = 0;
    return position;
}

// Only a change reaches the window, so the monitor's ticks may ask for it every time.
void Debugger::ShowSourcePosition() {
    if (window_ == nullptr)
        return;
    SourcePosition position = CurrentSourcePosition();
    if (window_ == sourcePositionWindow_ && position == sourcePositionShown_)
        return;
    sourcePositionWindow_ = window_;
    sourcePositionShown_ = position;
    window_->ShowSourcePosition(position);
}

} // namespace voklink
