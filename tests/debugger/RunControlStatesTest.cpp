// The run states on the simulated board where they decide what happens: a run to a line asked
// for before a hit is served, a step or another run to a line that ends a run to a line, a run
// asked for while the step over a breakpoint is on its way, and a fault or a release in that
// step.
#include "DebuggerFixture.h"

#include "debugger/RunStateMachine.h"

namespace voklink::testing {
namespace {

using S = RunControlState;

// Four one-instruction lines in an endless loop; B0..B3 count how often each ran.
const std::vector<std::string> kLoop = {"start:  inc B0", "        inc B1",    "        inc B2",
                                        "        inc B3", "        jmp start", "END"};
constexpr std::uint8_t kInc = 0x40; // the first byte of inc Bn (n in the second)

class RunControlStatesTest : public SimulatedBoardTest {
  protected:
    RunControlStatesTest() { CountEvents(); }

    void Ticks(int count) {
        for (int tick = 0; tick < count; ++tick)
            debugger.MonitorTick();
    }
    std::uint8_t Rom(int address) const {
        return board.Memory().Rom(static_cast<std::uint16_t>(address));
    }
    // Loads the lines and runs to a breakpoint on line 2 (address 0002).
    void RunToTheBreakpointOnLine2(const std::vector<std::string>& lines) {
        Load(lines);
        ASSERT_EQ(debugger.ToggleBreakpoint(2), 2);
        debugger.RunProgram();
        Settle();
        ASSERT_EQ(Pc(), 0x0002);
    }
};

// The break has come but its hit waits for a quiet tick when run to line is asked for: the
// hit is served first, and the run still goes to the line (not past it to the breakpoint).
TEST_F(RunControlStatesTest, RunToLineAskedBeforeAHitIsServedStillStopsAtItsLine) {
    Load(kLoop);
    ASSERT_EQ(debugger.ToggleBreakpoint(2), 2);
    debugger.RunProgram();
    for (int tick = 0; tick < 10 && debugger.ControlState() != S::AtBreak; ++tick)
        debugger.MonitorTick();
    ASSERT_EQ(debugger.PatchedCells().count(2), 1u) << "the hit is not served yet";
    debugger.RunToLine(4);
    EXPECT_EQ(debugger.ControlState(), S::SteppingOverBreakpoint);
    Settle();
    EXPECT_EQ(debugger.ControlState(), S::AtBreak);
    EXPECT_EQ(Pc(), 0x0006) << "at line 4, not round again to the breakpoint on line 2";
    EXPECT_EQ(board.Memory().ByteRegister(1), 1);
    EXPECT_EQ(board.Memory().ByteRegister(3), 0);
}

// A step while the program runs to a line ends the run to the line: once the board is quiet
// the line's cell holds its instruction again, and a later run passes the line.
TEST_F(RunControlStatesTest, AStepDuringARunToALineEndsIt) {
    Load(kLoop);
    debugger.RunToLine(4);
    ASSERT_EQ(debugger.ControlState(), S::RunningToLine);
    ASSERT_EQ(Rom(6), 0x38);
    debugger.StepProgram();
    EXPECT_EQ(debugger.ControlState(), S::Stepping);
    Settle();
    EXPECT_EQ(debugger.ControlState(), S::Halted);
    EXPECT_EQ(Rom(6), kInc) << "the line's cell is back";
    EXPECT_TRUE(debugger.PatchedCells().empty());

    debugger.RunProgram();
    Ticks(20);
    EXPECT_EQ(debugger.ControlState(), S::Running) << "the line run to before is forgotten";
    EXPECT_GT(board.Memory().ByteRegister(3), 1);
}

// Run to another line while running to one: the first line's cell goes back, the run stops at
// the second line.
TEST_F(RunControlStatesTest, ARunToAnotherLineForgetsTheFirstLine) {
    Load(kLoop);
    debugger.RunToLine(4);
    ASSERT_EQ(Rom(6), 0x38);
    debugger.RunToLine(3);
    EXPECT_EQ(debugger.ControlState(), S::RunningToLine);
    EXPECT_EQ(Rom(6), kInc) << "line 4's cell is back";
    EXPECT_EQ(Rom(4), 0x38);
    Settle();
    EXPECT_EQ(debugger.ControlState(), S::AtBreak);
    EXPECT_EQ(Pc(), 0x0004);
    EXPECT_TRUE(debugger.PatchedCells().empty());
}

// Run pressed twice on a breakpoint's line: the step over the breakpoint goes out once, and
// the one run follows it.
TEST_F(RunControlStatesTest, ARunWhileTheStepOverABreakpointIsOnItsWaySendsNothingMore) {
    ASSERT_NO_FATAL_FAILURE(RunToTheBreakpointOnLine2(kLoop));
    const std::size_t steps = recorder.WithCode(CmdStep).size();
    const std::size_t runs = recorder.WithCode(CmdRun).size();
    debugger.RunProgram();
    debugger.RunProgram();
    EXPECT_EQ(recorder.WithCode(CmdStep).size(), steps + 1);
    EXPECT_EQ(recorder.WithCode(CmdRun).size(), runs);
    Settle();
    EXPECT_EQ(recorder.WithCode(CmdRun).size(), runs + 1);
    EXPECT_EQ(debugger.ControlState(), S::AtBreak);
    EXPECT_EQ(Pc(), 0x0002) << "one round later, at the breakpoint again";
    EXPECT_EQ(board.Memory().ByteRegister(1), 1) << "inc B1 ran once, stepped over";
}

// The window closes while the step over a breakpoint is on its way: the release of the
// breakpoints halts the program for good; no later tick arms the cell again or runs.
TEST_F(RunControlStatesTest, AReleaseDuringTheStepOverABreakpointLeavesNothingToFollow) {
    ASSERT_NO_FATAL_FAILURE(RunToTheBreakpointOnLine2(kLoop));
    const std::size_t runs = recorder.WithCode(CmdRun).size();
    debugger.RunProgram();
    ASSERT_EQ(debugger.ControlState(), S::SteppingOverBreakpoint);
    debugger.DetachWindow(&window);
    debugger.AttachWindow(&window);
    Ticks(3);
    EXPECT_EQ(debugger.ControlState(), S::Halted);
    EXPECT_EQ(recorder.WithCode(CmdRun).size(), runs);
    EXPECT_TRUE(debugger.PatchedCells().empty());
    EXPECT_EQ(Rom(2), kInc);
}

// The breakpoint's own instruction faults as it is stepped over before a run (a return from an
// empty stack): the program stays halted at the fault, and no run follows.
TEST_F(RunControlStatesTest, AFaultDuringTheStepOverABreakpointEndsTheRunBeforeItStarts) {
    ASSERT_NO_FATAL_FAILURE(RunToTheBreakpointOnLine2({"        inc B0", "        ret", "END"}));
    const std::size_t runs = recorder.WithCode(CmdRun).size();
    debugger.RunProgram();
    EXPECT_EQ(debugger.ControlState(), S::SteppingOverBreakpoint);
    Settle();
    EXPECT_EQ(debugger.ControlState(), S::Halted);
    EXPECT_EQ(recorder.WithCode(CmdRun).size(), runs) << "no run after the fault";
    EXPECT_EQ(window.echoLines.back(), "unknown command 3900");
}

} // namespace
} // namespace voklink::testing
