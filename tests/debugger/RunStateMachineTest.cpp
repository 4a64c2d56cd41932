// The host's run-state machine: its table of (state, event) -> (state, wire, window), the
// refusal of a pair it does not hold, and the debugger on the simulated board moving only along
// the table.
#include "DebuggerFixture.h"

#include "debugger/RunStateMachine.h"

namespace voklink::testing {
namespace {

using S = RunControlState;
using E = RunEvent;

// Each row is checked two ways: the table's lookup must return the row's target state and both
// texts, and MoveRunState must move a state variable to that same target, so the lookup and the
// mover cannot drift apart.
TEST(RunStateMachineTest, EachAllowedPairMovesToItsStateWithItsWireAndWindow) {
    struct Case {
        S from;
        E event;
        S to;
        // The table's text for what goes over the link. It is compared exactly, so wording and
        // punctuation count; an empty string marks rows that send nothing.
        const char* wire;
        // The table's text for what the window shows on this move; like wire, it must match
        // character for character.
        const char* window;
    };
    const Case cases[] = {
        {S::Halted, E::Run, S::Running, "CmdRun, its reply read", "the monitor starts"},
        {S::RunningToLine, E::Run, S::RunningToLine, "CmdRun, its reply read",
         "the monitor starts"},
        {S::AtBreak, E::RunToLine, S::RunningToLine,
         "the line's cell armed, CmdRun, its reply read", "the monitor starts"},
        {S::AtBreak, E::Step, S::Stepping, "CmdStep",
         "the state before the step; the monitor starts"},
        {S::RunningToLine, E::Step, S::Stepping, "CmdStep",
         "the state before the step; the monitor starts"},
        {S::AtBreak, E::StepOverBreakpoint, S::SteppingOverBreakpoint,
         "the breakpoint's cell put back, the other breakpoints armed, CmdStep",
         "the state before the step; the monitor starts"},
        {S::SteppingOverBreakpoint, E::StepDumpEnded, S::SteppedOverBreakpoint, "",
         "the state after the step"},
        {S::SteppedOverBreakpoint, E::Run, S::Running, "CmdRun, its reply read",
         "the monitor starts"},
        {S::SteppedOverBreakpoint, E::RunToLine, S::RunningToLine,
         "the line's cell armed, CmdRun, its reply read", "the monitor starts"},
        {S::SteppedOverBreakpoint, E::RunWithheld, S::Halted,
         "the stepped-over cell armed again when it is wanted", "the state after the step"},
        {S::Halted, E::StepOver, S::SteppingOverCall,
         "the cell after the call armed, CmdRun, its reply read", "the monitor starts"},
        {S::AtBreak, E::StepOut, S::SteppingOut,
         "the return address's cell armed, CmdRun, its reply read", "the monitor starts"},
        {S::SteppedOverBreakpoint, E::StepOver, S::SteppingOverCall,
         "the cell after the call armed, CmdRun, its reply read", "the monitor starts"},
        {S::SteppingOverCall, E::Run, S::SteppingOverCall, "CmdRun, its reply read",
         "the monitor starts"},
        {S::SteppingOut, E::Step, S::Stepping, "CmdStep",
         "the state before the step; the monitor starts"},
        {S::SteppingOverCall, E::BreakEvent, S::AtBreak, "CmdStep, the break acknowledged",
         "\"Break\" in the output, the state at the break"},
        {S::SteppingOut, E::Stop, S::Halted, "CmdStop, then polls until the board is quiet",
         "the monitor stops; the state at the stop"},
        {S::Running, E::BreakEvent, S::AtBreak, "CmdStep, the break acknowledged",
         "\"Break\" in the output, the state at the break"},
        // Step over a call and step out, step by step.
        {S::Halted, E::SeriesStep, S::SeriesStepping, "CmdStep",
         "the state before the step; the monitor starts"},
        {S::AtBreak, E::SeriesStep, S::SeriesStepping, "CmdStep",
         "the state before the step; the monitor starts"},
        {S::SeriesStepping, E::StepDumpEnded, S::SeriesStepped, "", "the state after the step"},
        {S::SeriesStepped, E::SeriesStep, S::SeriesStepping, "CmdStep",
         "the state before the step; the monitor starts"},
        {S::SeriesStepped, E::SeriesReturned, S::Halted, "",
         "\"Break\" in the output, the state after the call or at the return address"},
        {S::SeriesStepped, E::SeriesAtBreakpoint, S::AtBreak, "",
         "\"Break\" in the output, the state at the breakpoint"},
        {S::SeriesStepped, E::SeriesLost, S::Halted, "",
         "the message; the state the last dump showed"},
        {S::SeriesStepping, E::SeriesLost, S::Halted, "",
         "the message; the state the last dump showed"},
        {S::SeriesStepped, E::StepOver, S::SteppingOverCall,
         "the cell after the call armed, CmdRun, its reply read", "the monitor starts"},
        {S::SeriesStepped, E::StepOut, S::SteppingOut,
         "the return address's cell armed, CmdRun, its reply read", "the monitor starts"},
        {S::SeriesStepping, E::BreakEvent, S::AtBreak, "CmdStep, the break acknowledged",
         "\"Break\" in the output, the state at the break"},
        {S::SeriesStepping, E::Stop, S::Halted, "CmdStop, then polls until the board is quiet",
         "the monitor stops; the state at the stop"},
        {S::SeriesStepped, E::Run, S::Running, "CmdRun, its reply read", "the monitor starts"},
        {S::SeriesStepping, E::Step, S::Stepping, "CmdStep",
         "the state before the step; the monitor starts"},
        {S::RunningToLine, E::BreakEvent, S::AtBreak, "CmdStep, the break acknowledged",
         "\"Break\" in the output, the state at the break"},
        {S::Stepping, E::StepDumpEnded, S::Halted, "", "the state after the step"},
        {S::Running, E::Fault, S::Halted, "", "the fault's output line; patched cells put back"},
        {S::SteppingOverBreakpoint, E::Fault, S::Halted, "",
         "the fault's output line; patched cells put back"},
        {S::AtBreak, E::Stop, S::Halted, "CmdStop, then polls until the board is quiet",
         "the monitor stops; the state at the stop"},
        {S::SteppedOverBreakpoint, E::Stop, S::Halted,
         "CmdStop, then polls until the board is quiet",
         "the monitor stops; the state at the stop"},
        {S::Running, E::Reset, S::Halted, "the reset's or the download's own commands",
         "the progress text, then the prepared board"},
        {S::AtBreak, E::StepBack, S::Halted,
         "the cells that differ and the program counter written, each confirmed by its reply",
         "the state before the step; undone output marked"},
    };
    // One pass per row. The rows cover only part of the table, and TheTableHoldsEachPairAtMostOnce
    // checks its total size.
    for (const Case& c : cases) {
        // A failure is labelled with the pair's names, for example "AtBreak + Step", so a wrong
        // row can be found without counting.
        SCOPED_TRACE(RunStateName(c.from) + " + " + RunEventName(c.event));
        const auto transition = FindRunTransition(c.from, c.event);
        // ASSERT, not EXPECT: a missing row would make the dereferences below undefined, so the
        // whole test stops instead, and later rows go unchecked until this one is fixed.
        ASSERT_TRUE(transition.has_value());
        EXPECT_EQ(transition->to, c.to);
        EXPECT_STREQ(transition->wire, c.wire);
        EXPECT_STREQ(transition->window, c.window);
        // A copy of the start state, because MoveRunState changes its argument in place.
        S state = c.from;
        // Called without a logger. An allowed pair must return true and must not be refused.
        EXPECT_TRUE(MoveRunState(state, c.event));
        EXPECT_EQ(state, c.to);
    }
}

// Each row is a pair absent from the table. The move must return false, leave the state as it was,
// and report exactly one refusal whose text names the event and the state.
TEST(RunStateMachineTest, APairTheTableDoesNotHoldIsRefusedLoggedAndChangesNothing) {
    struct Case {
        S from;
        E event;
        // The exact refusal text. Every row begins with "run state:", the prefix that
        // TheDebuggerMovesOnlyAlongTheTable searches stderr for.
        const char* logged;
    };
    const Case cases[] = {
        {S::AtBreak, E::Fault, "run state: fault refused while at a break"},
        {S::Halted, E::StepDumpEnded, "run state: step's dump ended refused while halted"},
        {S::Running, E::StepDumpEnded, "run state: step's dump ended refused while running"},
        {S::Running, E::StepOverBreakpoint,
         "run state: step over a breakpoint refused while running"},
        {S::SteppingOverBreakpoint, E::Run,
         "run state: run refused while stepping over a breakpoint"},
        {S::Halted, E::RunWithheld, "run state: run withheld refused while halted"},
        {S::Running, E::StepBack, "run state: step back refused while running"},
        {S::Stepping, E::StepBack, "run state: step back refused while stepping"},
        {S::Running, E::StepOver, "run state: step over refused while running"},
        {S::SteppingOut, E::StepOut, "run state: step out refused while stepping out"},
        {S::SteppingOverBreakpoint, E::StepOver,
         "run state: step over refused while stepping over a breakpoint"},
        {S::Stepping, E::SeriesStep, "run state: a step of the series refused while stepping"},
        {S::Running, E::SeriesStep, "run state: a step of the series refused while running"},
        {S::SeriesStepping, E::SeriesReturned,
         "run state: series returned refused while stepping over or out, step by step"},
        {S::SeriesStepping, E::StepOver,
         "run state: step over refused while stepping over or out, step by step"},
        {S::SeriesStepped, E::StepBack,
         "run state: step back refused while stepped over or out, a step at a time"},
        {S::Halted, E::SeriesLost, "run state: series lost refused while halted"},
    };
    for (const Case& c : cases) {
        S state = c.from;
        // Collects every text handed to the logger, so a refusal reported twice or not at all
        // fails the comparison below.
        std::vector<std::string> refusals;
        EXPECT_FALSE(MoveRunState(state, c.event,
                                  [&](const std::string& text) { refusals.push_back(text); }));
        // A refused move must leave the state exactly as it was, not half-changed.
        EXPECT_EQ(state, c.from);
        // Exactly one line, equal to the row's text.
        EXPECT_EQ(refusals, std::vector<std::string>{c.logged});
    }
}

// Every pair of states and events is either in the table once or refused.
TEST(RunStateMachineTest, TheTableHoldsEachPairAtMostOnce) {
    // The count is fixed at 100, so adding or removing a row fails here until this number is
    // updated.
    const auto transitions = RunTransitions();
    EXPECT_EQ(transitions.size(), 100u);
    // Every pair of rows is compared once (j starts after i). Two rows with the same state and
    // event fail, and their indices are printed.
    for (std::size_t i = 0; i < transitions.size(); ++i) {
        for (std::size_t j = i + 1; j < transitions.size(); ++j)
            EXPECT_FALSE(transitions[i].from == transitions[j].from &&
                         transitions[i].event == transitions[j].event)
                << i << " " << j;
    }
}

// Drives the real debugger against the simulated board and watches the control state it reaches
// tick by tick.
class RunStateOnTheBoardTest : public SimulatedBoardTest {
  protected:
    // CountEvents is called before any test body runs; Settle depends on handled changing between
    // ticks.
    RunStateOnTheBoardTest() { CountEvents(); }
    // Ticks until one brings nothing while the program neither runs nor steps.
    void Settle() {
        // At most 1000 ticks. If the board never settles, Settle returns anyway, and the test's
        // own expectations report the failure.
        for (int tick = 0; tick < 1000; ++tick) {
            const int before = handled;
            debugger.MonitorTick();
            // Both conditions are needed. A quiet tick while the target is Running or Stepping may
            // only be waiting for the board, so stopping there would read the state too early.
            if (handled == before && debugger.RunState() != TargetRunState::Running &&
                debugger.RunState() != TargetRunState::Stepping)
                return;
        }
    }
    // The states the debugger passes through at the ticks until it reaches last, each once.
    std::vector<S> StatesUntil(S last) {
        // Starts with the current state, so the first element is the state before any tick.
        std::vector<S> seen{debugger.ControlState()};
        // At most 10 ticks, stopping as soon as last is seen. A state is recorded only when it
        // differs from the previous one, so a state that lasts several ticks appears once.
        for (int tick = 0; tick < 10 && seen.back() != last; ++tick) {
            debugger.MonitorTick();
            if (debugger.ControlState() != seen.back())
                seen.push_back(debugger.ControlState());
        }
        return seen;
    }
};

// Step, run to a breakpoint, the step over it before the next run, run to a line, a hit, a
// stop on the simulated board: the debugger's state after each is the table's, and it never
// asks for a pair outside it.
TEST_F(RunStateOnTheBoardTest, TheDebuggerMovesOnlyAlongTheTable) {
    ::testing::internal::CaptureStderr();
    Load({"start:  inc B0", "        inc B0", "        debug B0", "        jmp start", "END"});
    EXPECT_EQ(debugger.ControlState(), S::Halted);
    // Halted plus Step goes to Stepping, and the step's dump then returns it to Halted.
    debugger.StepProgram();
    EXPECT_EQ(debugger.ControlState(), S::Stepping);
    TickUntilQuiet();
    EXPECT_EQ(debugger.ControlState(), S::Halted);
    ASSERT_EQ(debugger.ToggleBreakpoint(3), 3);
    debugger.RunProgram();
    EXPECT_EQ(debugger.ControlState(), S::Running);
    TickUntilQuiet();
    EXPECT_EQ(debugger.ControlState(), S::AtBreak);
    // From the breakpoint's line the run begins with a step over it; the run follows at the
    // tick that brings the step's dump, and the breakpoint stops the next round.
    debugger.RunProgram();
    // Right after RunProgram the board is stepping, not running, because the step over the
    // breakpoint comes first.
    EXPECT_EQ(debugger.RunState(), TargetRunState::Stepping);
    EXPECT_EQ(StatesUntil(S::Running), (std::vector<S>{S::SteppingOverBreakpoint, S::Running}));
    Settle();
    EXPECT_EQ(debugger.ControlState(), S::AtBreak);
    ASSERT_EQ(debugger.ToggleBreakpoint(3), 3);
    // AtBreak plus RunToLine goes to RunningToLine, and the board runs at once.
    debugger.RunToLine(2);
    EXPECT_EQ(debugger.ControlState(), S::RunningToLine);
    EXPECT_EQ(debugger.RunState(), TargetRunState::Running);
    Settle();
    EXPECT_EQ(debugger.ControlState(), S::AtBreak);
    EXPECT_EQ(debugger.StatusBytes[1], 2) << "at line 2";
    // SeriesStepped is not involved here. AtBreak plus Run goes straight to Running.
    debugger.RunProgram();
    EXPECT_EQ(debugger.ControlState(), S::Running);
    // One tick lets the run reach the board before the stop is sent.
    debugger.MonitorTick();
    debugger.HaltProgram();
    EXPECT_EQ(debugger.ControlState(), S::Halted);
    // Every refusal written to stderr during the sequence starts with "run state:", so finding
    // none shows that the debugger asked only for pairs the table holds.
    const std::string logged = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(logged.find("run state:"), std::string::npos) << logged;
}

} // namespace
} // namespace voklink::testing
