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

// What moves the program's run state: the window's commands, the board's events, the host's
// own sequences.
enum class RunEvent {
    Run,           // CmdRun sent and answered: run, run to line, the run after a step-over
    Step,          // CmdStep sent: step, or the step over a breakpoint before a run
    BreakEvent,    // the board's break event (the program's own break or a breakpoint)
    StepDumpEnded, // the dump a step brought has closed
    Fault,         // bytes that are no instruction, or a stack fault: the board halted
    Stop,          // CmdStop sent: the stop button, a release of the breakpoints
    Reset,         // the board answered the reset as ready, or a program was downloaded
};

struct RunTransition {
    TargetRunState from;
    RunEvent event;
    TargetRunState to;
    const char* wire;   // what goes to the board for it
    const char* window; // what the window shows
};

// Every allowed pair, in the order docs/run-control.md draws them.
std::span<const RunTransition> RunTransitions();

// The transition for the pair; nothing when the table does not allow it.
std::optional<RunTransition> FindRunTransition(TargetRunState from, RunEvent event);

std::string RunStateName(TargetRunState state);
std::string RunEventName(RunEvent event);

// Moves state by event through the table. A pair the table does not allow leaves the state as
// it is, goes to refused (by default a line on standard error) and returns false.
bool MoveRunState(TargetRunState& state, RunEvent event,
                  const std::function<void(const std::string&)>& refused = {});

} // namespace voklink
