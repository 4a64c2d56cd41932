// RunStateMachine: the host's run state as one table — which event moves the program from
// which state to which, what goes on the wire for it and what the window shows. The debugger
// moves its state only through it; a pair the table does not hold is refused and logged.
#pragma once

#include "debugger/TargetRunState.h"

#include <functional>
#include <optional>
#include <span>
#include <string>

namespace voklink {

// What the host is doing with the board's program. Finer than what the board itself does
// (TargetRunState): a run to a line and the step over a breakpoint before a run are states of
// their own, so every run-control decision reads the state.
enum class RunControlState {
    Halted,                 // after a reset, a download, a stop, a completed step or a fault
    Running,                // after run, until a break, a fault or a stop
    RunningToLine,          // a run with the line's cell armed as a stop of its own
    Stepping,               // a step was sent; its dump has not come yet
    SteppingOverBreakpoint, // the breakpoint's own instruction stepped before a run
    SteppedOverBreakpoint,  // that step's dump came; the run follows once the board is quiet
    SteppingOverCall,       // step over a call: runs to a stop of the host's own after the call
    SteppingOut,            // step out: runs to a stop of the host's own at the return address
    SeriesStepping,         // step over a call or step out, step by step: a step sent, no dump yet
    SeriesStepped,          // that step's dump came; the series goes on or ends once it is quiet
    AtBreak,                // a break event came (the program's own break or a breakpoint)
};

// What moves the program's run state: the window's commands, the board's events, the host's
// own sequences.
enum class RunEvent {
    Run,                // CmdRun sent and answered: run, the run after a step over a breakpoint
    RunToLine,          // CmdRun sent and answered with the line's cell armed
    StepOver,           // CmdRun sent and answered with the cell after a call armed
    StepOut,            // CmdRun sent and answered with the return address's cell armed
    Step,               // CmdStep sent: the step button
    StepOverBreakpoint, // CmdStep sent for the breakpoint's own instruction before a run
    BreakEvent,         // the board's break event (the program's own break or a breakpoint)
    StepDumpEnded,      // the dump a step brought has closed
    Fault,              // bytes that are no instruction, or a stack fault: the board halted
    Stop,               // CmdStop sent: the stop button, a release of the breakpoints
    Reset,              // the board answered the reset as ready, or a program was downloaded
    RunWithheld,        // the run after a step over a breakpoint is not made
    StepBack,           // the state before the newest recorded step written back
    SeriesStep,         // CmdStep sent for a step of a step over a call or a step out
    SeriesReturned,     // the series stands after the call, or at the return address
    SeriesAtBreakpoint, // the series stands on a breakpoint's line
    SeriesLost,         // a step of the series could not be sent, or its dump never closed
};

struct RunTransition {
    RunControlState from;
    RunEvent event;
    RunControlState to;
    const char* wire;   // what goes to the board for it
    const char* window; // what the window shows
};

// Every allowed pair, in the order docs/run-control.md draws them.
std::span<const RunTransition> RunTransitions();

// The transition for the pair; nothing when the table does not allow it.
std::optional<RunTransition> FindRunTransition(RunControlState from, RunEvent event);

std::string RunStateName(RunControlState state);
std::string RunEventName(RunEvent event);

// What the board does in each of the host's states.
TargetRunState BoardRunState(RunControlState state);
// The program runs on the board (a run, a run to a line).
bool IsRunningState(RunControlState state);
// A step is on its way: its dump has not come yet.
bool IsSteppingState(RunControlState state);
// The program runs to a cell the host armed for it (run to line, step over a call, step out).
bool RunsToItsOwnStop(RunControlState state);
// A step over a call or a step out goes on step by step.
bool InStepSeries(RunControlState state);

// Moves state by event through the table. A pair the table does not allow leaves the state as
// it is, goes to refused (by default a line on standard error) and returns false.
bool MoveRunState(RunControlState& state, RunEvent event,
                  const std::function<void(const std::string&)>& refused = {});

} // namespace voklink
