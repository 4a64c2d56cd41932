// RunStateMachine: the table of the host's run-state transitions.
#include "debugger/RunStateMachine.h"

#include <array>
#include <iostream>

namespace voklink {
namespace {

using S = RunControlState;
using E = RunEvent;

// Each transition carries two texts, what goes over the wire and what the window shows; this file
// only stores them, and an empty wire text marks a transition that sends nothing.
constexpr const char* kRunWire = "CmdRun, its reply read";
// Also shown for StepOver and StepOut, which set the board running as Run does.
constexpr const char* kRunWindow = "the monitor starts";
// Used by RunToLine from every state but SteppingOverBreakpoint, which accepts neither Run nor
// RunToLine, so MoveRunState refuses both there.
constexpr const char* kRunToLineWire = "the line's cell armed, CmdRun, its reply read";
// StepOver and StepOut are accepted only from Halted, AtBreak, Stepping, SteppedOverBreakpoint and
// SeriesStepped, and both show the run's window text.
constexpr const char* kStepOverWire = "the cell after the call armed, CmdRun, its reply read";
// The return address's cell is armed before CmdRun; a Run while SteppingOut keeps SteppingOut, as
// a Run while SteppingOverCall keeps SteppingOverCall.
constexpr const char* kStepOutWire = "the return address's cell armed, CmdRun, its reply read";
// Used by Step, which every state in the table accepts, and by SeriesStep, which only Halted,
// AtBreak and SeriesStepped accept.
constexpr const char* kStepWire = "CmdStep";
// Shown for Step and SeriesStep alike; kStepEndWindow follows once the step's dump has ended.
constexpr const char* kStepWindow = "the state before the step; the monitor starts";
// Only Halted, AtBreak and Stepping may step over a breakpoint; its dump's end leads to
// SteppedOverBreakpoint, where RunWithheld returns to Halted.
constexpr const char* kStepOverBreakpointWire =
    "the breakpoint's cell put back, the other breakpoints armed, CmdStep";
// Every state in the table accepts a break event, Halted and AtBreak included, and each one lands
// in AtBreak.
constexpr const char* kBreakWire = "CmdStep, the break acknowledged";
constexpr const char* kBreakWindow = "\"Break\" in the output, the state at the break";
// StepDumpEnded is accepted only in three states: Stepping goes to Halted, SteppingOverBreakpoint
// to SteppedOverBreakpoint and SeriesStepping to SeriesStepped.
constexpr const char* kStepEndWindow = "the state after the step";
// A fault is refused only in AtBreak; every other state goes to Halted and sends nothing.
constexpr const char* kFaultWindow = "the fault's output line; patched cells put back";
// Stop is accepted from every state in the table and always ends in Halted.
constexpr const char* kStopWire = "CmdStop, then polls until the board is quiet";
constexpr const char* kStopWindow = "the monitor stops; the state at the stop";
constexpr const char* kResetWire = "the reset's or the download's own commands";
// Reset is accepted from every state in the table and always ends in Halted; its wire text names
// no command of its own.
constexpr const char* kResetWindow = "the progress text, then the prepared board";
constexpr const char* kWithheldWire = "the stepped-over cell armed again when it is wanted";
// RunWithheld, accepted only in SteppedOverBreakpoint, returns to Halted and shows the same state
// as a finished step.
constexpr const char* kWithheldWindow = "the state after the step";

// StepBack is accepted only from Halted and AtBreak and always lands in Halted.
constexpr const char* kStepBackWire =
    "the cells that differ and the program counter written, each confirmed by its reply";
constexpr const char* kStepBackWindow = "the state before the step; undone output marked";

// SeriesReturned and SeriesAtBreakpoint are accepted only from SeriesStepped; SeriesLost is
// accepted from SeriesStepping as well.
constexpr const char* kSeriesReturnedWindow =
    "\"Break\" in the output, the state after the call or at the return address";
constexpr const char* kSeriesBreakpointWindow =
    "\"Break\" in the output, the state at the breakpoint";
// SeriesLost gives the message and leaves Halted, with the window still on the last dump's state.
constexpr const char* kSeriesLostWindow = "the message; the state the last dump showed";

// FindRunTransition scans this table in order and the first row with the same state and event
// wins, so a later row for the same pair would never be used; a pair with no row is refused.
// Example: Run in SteppingOverCall keeps SteppingOverCall, while Run in SeriesStepping becomes
// Running.
constexpr std::array kTransitions = {
    RunTransition{S::Halted, E::Run, S::Running, kRunWire, kRunWindow},
    RunTransition{S::AtBreak, E::Run, S::Running, kRunWire, kRunWindow},
    RunTransition{S::Stepping, E::Run, S::Running, kRunWire, kRunWindow},
    RunTransition{S::Running, E::Run, S::Running, kRunWire, kRunWindow},
    // A run while the program runs to a line keeps the line.
    RunTransition{S::RunningToLine, E::Run, S::RunningToLine, kRunWire, kRunWindow},
    RunTransition{S::SteppedOverBreakpoint, E::Run, S::Running, kRunWire, kRunWindow},
    RunTransition{S::SteppingOverCall, E::Run, S::SteppingOverCall, kRunWire, kRunWindow},
    RunTransition{S::SteppingOut, E::Run, S::SteppingOut, kRunWire, kRunWindow},
    RunTransition{S::SeriesStepping, E::Run, S::Running, kRunWire, kRunWindow},
    RunTransition{S::SeriesStepped, E::Run, S::Running, kRunWire, kRunWindow},

    RunTransition{S::Halted, E::RunToLine, S::RunningToLine, kRunToLineWire, kRunWindow},
    RunTransition{S::AtBreak, E::RunToLine, S::RunningToLine, kRunToLineWire, kRunWindow},
    RunTransition{S::Stepping, E::RunToLine, S::RunningToLine, kRunToLineWire, kRunWindow},
    RunTransition{S::Running, E::RunToLine, S::RunningToLine, kRunToLineWire, kRunWindow},
    RunTransition{S::RunningToLine, E::RunToLine, S::RunningToLine, kRunToLineWire, kRunWindow},
    RunTransition{S::SteppedOverBreakpoint, E::RunToLine, S::RunningToLine, kRunToLineWire,
                  kRunWindow},
    RunTransition{S::SteppingOverCall, E::RunToLine, S::RunningToLine, kRunToLineWire, kRunWindow},
    RunTransition{S::SteppingOut, E::RunToLine, S::RunningToLine, kRunToLineWire, kRunWindow},
    RunTransition{S::SeriesStepping, E::RunToLine, S::RunningToLine, kRunToLineWire, kRunWindow},
    RunTransition{S::SeriesStepped, E::RunToLine, S::RunningToLine, kRunToLineWire, kRunWindow},

    RunTransition{S::Halted, E::Step, S::Stepping, kStepWire, kStepWindow},
    RunTransition{S::AtBreak, E::Step, S::Stepping, kStepWire, kStepWindow},
    RunTransition{S::Stepping, E::Step, S::Stepping, kStepWire, kStepWindow},
    RunTransition{S::Running, E::Step, S::Stepping, kStepWire, kStepWindow},
    RunTransition{S::RunningToLine, E::Step, S::Stepping, kStepWire, kStepWindow},
    RunTransition{S::SteppingOverBreakpoint, E::Step, S::Stepping, kStepWire, kStepWindow},
    RunTransition{S::SteppedOverBreakpoint, E::Step, S::Stepping, kStepWire, kStepWindow},
    RunTransition{S::SteppingOverCall, E::Step, S::Stepping, kStepWire, kStepWindow},
    RunTransition{S::SteppingOut, E::Step, S::Stepping, kStepWire, kStepWindow},
    RunTransition{S::SeriesStepping, E::Step, S::Stepping, kStepWire, kStepWindow},
    RunTransition{S::SeriesStepped, E::Step, S::Stepping, kStepWire, kStepWindow},

    // Step over a call and step out from a halted board whose state the host knows: a series of
    // steps, each recorded, until the program stands after the call or at the return address.
    RunTransition{S::Halted, E::SeriesStep, S::SeriesStepping, kStepWire, kStepWindow},
    RunTransition{S::AtBreak, E::SeriesStep, S::SeriesStepping, kStepWire, kStepWindow},
    RunTransition{S::SeriesStepped, E::SeriesStep, S::SeriesStepping, kStepWire, kStepWindow},
    RunTransition{S::SeriesStepped, E::SeriesReturned, S::Halted, "", kSeriesReturnedWindow},
    RunTransition{S::SeriesStepped, E::SeriesAtBreakpoint, S::AtBreak, "", kSeriesBreakpointWindow},
    RunTransition{S::SeriesStepped, E::SeriesLost, S::Halted, "", kSeriesLostWindow},
    RunTransition{S::SeriesStepping, E::SeriesLost, S::Halted, "", kSeriesLostWindow},

    RunTransition{S::Halted, E::StepOverBreakpoint, S::SteppingOverBreakpoint,
                  kStepOverBreakpointWire, kStepWindow},
    RunTransition{S::AtBreak, E::StepOverBreakpoint, S::SteppingOverBreakpoint,
                  kStepOverBreakpointWire, kStepWindow},
    RunTransition{S::Stepping, E::StepOverBreakpoint, S::SteppingOverBreakpoint,
                  kStepOverBreakpointWire, kStepWindow},

    RunTransition{S::Halted, E::StepOver, S::SteppingOverCall, kStepOverWire, kRunWindow},
    RunTransition{S::AtBreak, E::StepOver, S::SteppingOverCall, kStepOverWire, kRunWindow},
    RunTransition{S::Stepping, E::StepOver, S::SteppingOverCall, kStepOverWire, kRunWindow},
    RunTransition{S::SteppedOverBreakpoint, E::StepOver, S::SteppingOverCall, kStepOverWire,
                  kRunWindow},
    RunTransition{S::Halted, E::StepOut, S::SteppingOut, kStepOutWire, kRunWindow},
    RunTransition{S::AtBreak, E::StepOut, S::SteppingOut, kStepOutWire, kRunWindow},
    RunTransition{S::Stepping, E::StepOut, S::SteppingOut, kStepOutWire, kRunWindow},
    RunTransition{S::SteppedOverBreakpoint, E::StepOut, S::SteppingOut, kStepOutWire, kRunWindow},
    // A series that reached its bound gives way to the run to the host's own stop.
    RunTransition{S::SeriesStepped, E::StepOver, S::SteppingOverCall, kStepOverWire, kRunWindow},
    RunTransition{S::SeriesStepped, E::StepOut, S::SteppingOut, kStepOutWire, kRunWindow},

    RunTransition{S::Running, E::BreakEvent, S::AtBreak, kBreakWire, kBreakWindow},
    RunTransition{S::RunningToLine, E::BreakEvent, S::AtBreak, kBreakWire, kBreakWindow},
    RunTransition{S::SteppingOverCall, E::BreakEvent, S::AtBreak, kBreakWire, kBreakWindow},
    RunTransition{S::SteppingOut, E::BreakEvent, S::AtBreak, kBreakWire, kBreakWindow},
    RunTransition{S::SeriesStepping, E::BreakEvent, S::AtBreak, kBreakWire, kBreakWindow},
    RunTransition{S::SeriesStepped, E::BreakEvent, S::AtBreak, kBreakWire, kBreakWindow},
    RunTransition{S::Stepping, E::BreakEvent, S::AtBreak, kBreakWire, kBreakWindow},
    RunTransition{S::SteppingOverBreakpoint, E::BreakEvent, S::AtBreak, kBreakWire, kBreakWindow},
    RunTransition{S::SteppedOverBreakpoint, E::BreakEvent, S::AtBreak, kBreakWire, kBreakWindow},
    RunTransition{S::Halted, E::BreakEvent, S::AtBreak, kBreakWire, kBreakWindow},
    RunTransition{S::AtBreak, E::BreakEvent, S::AtBreak, kBreakWire, kBreakWindow},

    RunTransition{S::Halted, E::StepBack, S::Halted, kStepBackWire, kStepBackWindow},
    RunTransition{S::AtBreak, E::StepBack, S::Halted, kStepBackWire, kStepBackWindow},

    RunTransition{S::Stepping, E::StepDumpEnded, S::Halted, "", kStepEndWindow},
    RunTransition{S::SteppingOverBreakpoint, E::StepDumpEnded, S::SteppedOverBreakpoint, "",
                  kStepEndWindow},
    RunTransition{S::SeriesStepping, E::StepDumpEnded, S::SeriesStepped, "", kStepEndWindow},

    RunTransition{S::Running, E::Fault, S::Halted, "", kFaultWindow},
    RunTransition{S::RunningToLine, E::Fault, S::Halted, "", kFaultWindow},
    RunTransition{S::SteppingOverCall, E::Fault, S::Halted, "", kFaultWindow},
    RunTransition{S::SteppingOut, E::Fault, S::Halted, "", kFaultWindow},
    RunTransition{S::SeriesStepping, E::Fault, S::Halted, "", kFaultWindow},
    RunTransition{S::SeriesStepped, E::Fault, S::Halted, "", kFaultWindow},
    RunTransition{S::Stepping, E::Fault, S::Halted, "", kFaultWindow},
    RunTransition{S::SteppingOverBreakpoint, E::Fault, S::Halted, "", kFaultWindow},
    RunTransition{S::SteppedOverBreakpoint, E::Fault, S::Halted, "", kFaultWindow},
    RunTransition{S::Halted, E::Fault, S::Halted, "", kFaultWindow},

    RunTransition{S::Running, E::Stop, S::Halted, kStopWire, kStopWindow},
    RunTransition{S::RunningToLine, E::Stop, S::Halted, kStopWire, kStopWindow},
    RunTransition{S::SteppingOverCall, E::Stop, S::Halted, kStopWire, kStopWindow},
    RunTransition{S::SteppingOut, E::Stop, S::Halted, kStopWire, kStopWindow},
    RunTransition{S::SeriesStepping, E::Stop, S::Halted, kStopWire, kStopWindow},
    RunTransition{S::SeriesStepped, E::Stop, S::Halted, kStopWire, kStopWindow},
    RunTransition{S::Stepping, E::Stop, S::Halted, kStopWire, kStopWindow},
    RunTransition{S::SteppingOverBreakpoint, E::Stop, S::Halted, kStopWire, kStopWindow},
    RunTransition{S::SteppedOverBreakpoint, E::Stop, S::Halted, kStopWire, kStopWindow},
    RunTransition{S::AtBreak, E::Stop, S::Halted, kStopWire, kStopWindow},
    RunTransition{S::Halted, E::Stop, S::Halted, kStopWire, kStopWindow},

    RunTransition{S::Halted, E::Reset, S::Halted, kResetWire, kResetWindow},
    RunTransition{S::Running, E::Reset, S::Halted, kResetWire, kResetWindow},
    RunTransition{S::RunningToLine, E::Reset, S::Halted, kResetWire, kResetWindow},
    RunTransition{S::SteppingOverCall, E::Reset, S::Halted, kResetWire, kResetWindow},
    RunTransition{S::SteppingOut, E::Reset, S::Halted, kResetWire, kResetWindow},
    RunTransition{S::SeriesStepping, E::Reset, S::Halted, kResetWire, kResetWindow},
    RunTransition{S::SeriesStepped, E::Reset, S::Halted, kResetWire, kResetWindow},
    RunTransition{S::Stepping, E::Reset, S::Halted, kResetWire, kResetWindow},
    RunTransition{S::SteppingOverBreakpoint, E::Reset, S::Halted, kResetWire, kResetWindow},
    RunTransition{S::SteppedOverBreakpoint, E::Reset, S::Halted, kResetWire, kResetWindow},
    RunTransition{S::AtBreak, E::Reset, S::Halted, kResetWire, kResetWindow},

    RunTransition{S::SteppedOverBreakpoint, E::RunWithheld, S::Halted, kWithheldWire,
                  kWithheldWindow},
};

} // namespace

// The table has static storage, so the returned span stays valid for the program's whole run.
std::span<const RunTransition> RunTransitions() {
    return kTransitions;
}

// A linear scan over the table; returns a copy of the first matching row, or nullopt when the
// state does not accept the event.
std::optional<RunTransition> FindRunTransition(RunControlState from, RunEvent event) {
    for (const RunTransition& transition : kTransitions) {
        if (transition.from == from && transition.event == event)
            return transition;
    }
    return std::nullopt;
}

// Readable names for the refusal message; a value no case lists gives "unknown".
std::string RunStateName(RunControlState state) {
    switch (state) {
    case S::Halted:
        return "halted";
    case S::Running:
        return "running";
    case S::RunningToLine:
        return "running to a line";
    case S::Stepping:
        return "stepping";
    case S::SteppingOverBreakpoint:
        return "stepping over a breakpoint";
    case S::SteppedOverBreakpoint:
        return "stepped over a breakpoint";
    case S::SteppingOverCall:
        return "stepping over a call";
    case S::SteppingOut:
        return "stepping out";
    case S::SeriesStepping:
        return "stepping over or out, step by step";
    case S::SeriesStepped:
        return "stepped over or out, a step at a time";
    case S::AtBreak:
        return "at a break";
    }
    return "unknown";
}

std::string RunEventName(RunEvent event) {
    switch (event) {
    case E::Run:
        return "run";
    case E::RunToLine:
        return "run to line";
    case E::StepOver:
        return "step over";
    case E::StepOut:
        return "step out";
    case E::Step:
        return "step";
    case E::StepOverBreakpoint:
        return "step over a breakpoint";
    case E::BreakEvent:
        return "break event";
    case E::StepDumpEnded:
        return "step's dump ended";
    case E::Fault:
        return "fault";
    case E::Stop:
        return "stop";
    case E::Reset:
        return "reset";
    case E::RunWithheld:
        return "run withheld";
    case E::StepBack:
        return "step back";
    case E::SeriesStep:
        return "a step of the series";
    case E::SeriesReturned:
        return "series returned";
    case E::SeriesAtBreakpoint:
        return "series at a breakpoint";
    case E::SeriesLost:
        return "series lost";
    }
    return "unknown";
}

// Maps the host's state to what the board is doing: SteppingOverCall counts as Running since the
// board runs to an armed cell, while SteppedOverBreakpoint counts as Halted.
TargetRunState BoardRunState(RunControlState state) {
    switch (state) {
    case S::Running:
    case S::RunningToLine:
    case S::SteppingOverCall:
    case S::SteppingOut:
        return TargetRunState::Running;
    case S::Stepping:
    case S::SteppingOverBreakpoint:
    case S::SeriesStepping:
    case S::SeriesStepped: // between two steps of the series: the host steps on by itself
        return TargetRunState::Stepping;
    case S::AtBreak:
        return TargetRunState::AtBreak;
    case S::Halted:
    case S::SteppedOverBreakpoint:
        break;
    }
    return TargetRunState::Halted;
}

// Both this test and IsSteppingState follow BoardRunState, so moving a state between cases there
// changes them too; RunningToLine and SteppingOut count as running here.
bool IsRunningState(RunControlState state) {
    return BoardRunState(state) == TargetRunState::Running;
}

bool IsSteppingState(RunControlState state) {
    return BoardRunState(state) == TargetRunState::Stepping;
}

// True only for the three states where a host-armed cell ends the run; plain Running has no such
// stop.
bool RunsToItsOwnStop(RunControlState state) {
    return state == S::RunningToLine || state == S::SteppingOverCall || state == S::SteppingOut;
}

// SeriesStepped answers true here and also to IsSteppingState.
bool InStepSeries(RunControlState state) {
    return state == S::SeriesStepping || state == S::SeriesStepped;
}

bool MoveRunState(RunControlState& state, RunEvent event,
                  const std::function<void(const std::string&)>& refused) {
    // The state changes only when a row matches; on refusal it stays as it was.
    if (const auto transition = FindRunTransition(state, event)) {
        state = transition->to;
        return true;
    }
    // Example: Fault while AtBreak has no row, giving "run state: fault refused while at a break".
    const std::string text =
        "run state: " + RunEventName(event) + " refused while " + RunStateName(state);
    // With no refused callback set, the text goes to standard error with a "voklink: " prefix.
    if (refused)
        refused(text);
    else
        std::cerr << "voklink: " << text << '\n';
    return false;
}

} // namespace voklink
