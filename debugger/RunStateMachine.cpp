// RunStateMachine: the table of the host's run-state transitions.
#include "debugger/RunStateMachine.h"

#include <array>
#include <iostream>

namespace voklink {
namespace {

using S = TargetRunState;
using E = RunEvent;

constexpr const char* kRunWire = "CmdRun, its reply read";
constexpr const char* kRunWindow = "the monitor starts";
constexpr const char* kStepWire = "CmdStep";
constexpr const char* kStepWindow = "the state before the step; the monitor starts";
constexpr const char* kBreakWire = "CmdStep, the break acknowledged";
constexpr const char* kBreakWindow = "\"Break\" in the output, the state at the break";
constexpr const char* kStepEndWindow = "the state after the step";
constexpr const char* kFaultWindow = "the fault's output line; patched cells put back";
constexpr const char* kStopWire = "CmdStop, then polls until the board is quiet";
constexpr const char* kStopWindow = "the monitor stops; the state at the stop";
constexpr const char* kResetWire = "the reset's or the download's own commands";
constexpr const char* kResetWindow = "the progress text, then the prepared board";

constexpr std::array kTransitions = {
    RunTransition{S::Halted, E::Run, S::Running, kRunWire, kRunWindow},
    RunTransition{S::AtBreak, E::Run, S::Running, kRunWire, kRunWindow},
    RunTransition{S::Stepping, E::Run, S::Running, kRunWire, kRunWindow},
    RunTransition{S::Running, E::Run, S::Running, kRunWire, kRunWindow},
    RunTransition{S::Halted, E::Step, S::Stepping, kStepWire, kStepWindow},
    RunTransition{S::AtBreak, E::Step, S::Stepping, kStepWire, kStepWindow},
    RunTransition{S::Stepping, E::Step, S::Stepping, kStepWire, kStepWindow},
    RunTransition{S::Running, E::Step, S::Stepping, kStepWire, kStepWindow},
    RunTransition{S::Running, E::BreakEvent, S::AtBreak, kBreakWire, kBreakWindow},
    RunTransition{S::Stepping, E::BreakEvent, S::AtBreak, kBreakWire, kBreakWindow},
    RunTransition{S::Halted, E::BreakEvent, S::AtBreak, kBreakWire, kBreakWindow},
    RunTransition{S::AtBreak, E::BreakEvent, S::AtBreak, kBreakWire, kBreakWindow},
    RunTransition{S::Stepping, E::StepDumpEnded, S::Halted, "", kStepEndWindow},
    RunTransition{S::Running, E::Fault, S::Halted, "", kFaultWindow},
    RunTransition{S::Stepping, E::Fault, S::Halted, "", kFaultWindow},
    RunTransition{S::Halted, E::Fault, S::Halted, "", kFaultWindow},
    RunTransition{S::Running, E::Stop, S::Halted, kStopWire, kStopWindow},
    RunTransition{S::Stepping, E::Stop, S::Halted, kStopWire, kStopWindow},
    RunTransition{S::AtBreak, E::Stop, S::Halted, kStopWire, kStopWindow},
    RunTransition{S::Halted, E::Stop, S::Halted, kStopWire, kStopWindow},
    RunTransition{S::Halted, E::Reset, S::Halted, kResetWire, kResetWindow},
    RunTransition{S::Running, E::Reset, S::Halted, kResetWire, kResetWindow},
    RunTransition{S::Stepping, E::Reset, S::Halted, kResetWire, kResetWindow},
    RunTransition{S::AtBreak, E::Reset, S::Halted, kResetWire, kResetWindow},
};

} // namespace

std::span<const RunTransition> RunTransitions() {
    return kTransitions;
}

std::optional<RunTransition> FindRunTransition(TargetRunState from, RunEvent event) {
    for (const RunTransition& transition : kTransitions) {
        if (transition.from == from && transition.event == event)
            return transition;
    }
    return std::nullopt;
}

std::string RunStateName(TargetRunState state) {
    switch (state) {
    case S::Halted:
        return "halted";
    case S::Running:
        return "running";
    case S::Stepping:
        return "stepping";
    case S::AtBreak:
        return "at a break";
    }
    return "unknown";
}

std::string RunEventName(RunEvent event) {
    switch (event) {
    case E::Run:
        return "run";
    case E::Step:
        return "step";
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
    }
    return "unknown";
}

bool MoveRunState(TargetRunState& state, RunEvent event,
                  const std::function<void(const std::string&)>& refused) {
    if (const auto transition = FindRunTransition(state, event)) {
        state = transition->to;
        return true;
    }
    const std::string text =
        "run state: " + RunEventName(event) + " refused while " + RunStateName(state);
    if (refused)
        refused(text);
    else
        std::cerr << "voklink: " << text << '\n';
    return false;
}

} // namespace voklink
