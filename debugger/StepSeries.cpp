// StepSeries: step over a call and step out as a series of single steps, each recorded for step
// back; the next step goes once the board is quiet after the last one's dump.
#include "debugger/Debugger.h"

#include "debugger/RunStateMachine.h"
#include "link/Protocol.h"
#include "link/TargetLink.h"

namespace voklink {

// A step from a halted board whose state a dump showed (or the prepared board's) is recorded.
bool Debugger::StepRecordable() const {
    return (programCounterKnown_ || preparedStateShown_) &&
           (runState_ == RunControlState::Halted || runState_ == RunControlState::AtBreak ||
            runState_ == RunControlState::SeriesStepped);
}

// The host shows stack pointer 0 before the first dump; the prepared board's is at the bottom.
std::uint8_t Debugger::KnownStackPointer() const {
    return programCounterKnown_ ? StatusBytes[2] : TargetRam::StackBottom;
}

void Debugger::BeginStepSeries(RunEvent kind, std::int32_t returnTo, int stackPointer) {
    series_ = StepSeries{.kind = kind, .returnTo = returnTo, .stackPointer = stackPointer};
    if (window_ != nullptr)
        window_->StopMonitor();
    SendSeriesStep();
}

// One step of the series, through the step path F11 takes. A step not sent (the board gone, a
// cell it writes not read, a breakpoint's cell not put back) ends the series where it stands.
void Debugger::SendSeriesStep() {
    if (!BreakpointsBeforeStep()) {
        EndStepSeries(RunEvent::SeriesLost);
        if (window_ != nullptr)
            window_->StartMonitor();
        return;
    }
    RecordMarker(RunMarker::Kind::Step);
    ++series_.steps;
    series_.statusCame = false;
    SendStep(RunEvent::SeriesStep);
    if (runState_ == RunControlState::SeriesStepped)
        EndStepSeries(RunEvent::SeriesLost);
}

// After a tick's polls: once the board is quiet after a step's dump, the series ends where it
// stepped to (after the call or at the return address, with the stack back where it was, so a
// recursive call of the same subroutine does not end it), on a breakpoint's line, or goes on.
void Debugger::StepSeriesAfterPoll(bool boardFound) {
    if (!InStepSeries(runState_))
        return;
    if (!boardFound) {
        ShowNoTarget();
        EndStepSeries(RunEvent::SeriesLost);
        return;
    }
    if (!pollSettled_)
        return;
    if (runState_ == RunControlState::SeriesStepping) {
        // No dump yet: a stepped pause lasts its time. A dump whose status came but that did
        // not close has lost an event: its status tells where the program stands.
        if (!series_.statusCame)
            return;
        MoveRunState(runState_, RunEvent::StepDumpEnded);
        EndStepRecord();
        RefreshDebugView();
    }
    const std::int32_t pc = ShownProgramCounter();
    if (pc == series_.returnTo && StatusBytes[2] <= series_.stackPointer) {
        EndStepSeries(RunEvent::SeriesReturned);
        return;
    }
    if (IsWanted(pc)) {
        EndStepSeries(RunEvent::SeriesAtBreakpoint);
        return;
    }
    if (series_.steps >= kStepSeriesBound) {
        BeginRun(series_.returnTo, series_.kind);
        if (InStepSeries(runState_))
            EndStepSeries(RunEvent::SeriesLost);
        return;
    }
    SendSeriesStep();
}

// The end of a series that stands where it stepped to shows as the host's own stop of a run
// did: "Break" in the output, counted with the newest step's lines so a step back marks it.
void Debugger::EndStepSeries(RunEvent end) {
    if (!InStepSeries(runState_))
        return;
    MoveRunState(runState_, end);
    if (end == RunEvent::SeriesLost)
        return;
    RecordMarker(RunMarker::Kind::Break);
    if (window_ != nullptr) {
        window_->AddEchoLine("Break");
        if (!steps_.Empty())
            ++steps_.Newest().outputLines;
    }
}

} // namespace voklink
