// Step over and step out on the simulated board: over a call the program goes on until the
// instruction after it, out of a subroutine until its return; a breakpoint or the program's own
// break inside stops them early, and the ROM is as downloaded after each.
#include "DebuggerFixture.h"

#include "debugger/RunStateMachine.h"

namespace voklink::testing {
namespace {

using S = RunControlState;

// Addresses: clr B0 0000, call show 0002, inc B0 0004, jmp start 0006, show: inc B1 0008,
// call inner 000A, debug B1 000C, ret 000E, inner: push W2 000F, inc B2 0011, pop W2 0013,
// ret 0015.
const std::vector<std::string> kCalls = {"start:  clr B0",     // 1
                                         "        call show",  // 2
                                         "        inc B0",     // 3
                                         "        jmp start",  // 4
                                         "show:   inc B1",     // 5
                                         "        call inner", // 6
                                         "        debug B1",   // 7
                                         "        ret",        // 8
                                         "inner:  push W2",    // 9
                                         "        inc B2",     // 10
                                         "        pop W2",     // 11
                                         "        ret",        // 12
                                         "END"};

class StepOverOutTest : public SimulatedBoardTest {
  protected:
    StepOverOutTest() { CountEvents(); }

    void Steps(int count) {
        for (int k = 0; k < count; ++k) {
            debugger.StepProgram();
            Settle();
        }
    }
    std::vector<std::string> Output() const {
        std::vector<std::string> lines;
        for (const std::string& line : window.echoLines) {
            if (line != "Break")
                lines.push_back(line);
        }
        return lines;
    }
};

TEST_F(StepOverOutTest, StepOverACallRunsTheSubroutineAndStopsOnTheNextLine) {
    Load(kCalls);
    Steps(1);
    ASSERT_EQ(Pc(), 0x0002) << "on the call";
    debugger.StepOver();
    EXPECT_EQ(debugger.ControlState(), S::SeriesStepping) << "step by step from a halted board";
    EXPECT_EQ(debugger.RunState(), TargetRunState::Stepping);
    Settle();
    EXPECT_EQ(Pc(), 0x0004) << "the line after the call";
    EXPECT_EQ(Output(), std::vector<std::string>{"B 1: 01"}) << "the subroutine's output";
    EXPECT_EQ(board.Memory().ByteRegister(2), 1) << "the inner subroutine ran too";
    EXPECT_EQ(board.Memory().ByteRegister(0), 0) << "the line after the call has not run";
    EXPECT_TRUE(debugger.PatchedCells().empty());
    EXPECT_TRUE(RomAsDownloaded());

    // On any other instruction step over is a step.
    const std::size_t runs = recorder.WithCode(CmdRun).size();
    debugger.StepOver();
    EXPECT_EQ(debugger.ControlState(), S::Stepping);
    Settle();
    EXPECT_EQ(Pc(), 0x0006);
    EXPECT_EQ(recorder.WithCode(CmdRun).size(), runs);
    EXPECT_TRUE(RomAsDownloaded());
}

// Step out from the inner subroutine (which pushed a word over its return address) and then
// from the outer one: each returns to the line after its call.
TEST_F(StepOverOutTest, StepOutRunsUntilTheCurrentSubroutineHasReturned) {
    Load(kCalls);
    Steps(5); // clr, call show, inc B1, call inner, push W2
    ASSERT_EQ(Pc(), 0x0011) << "inside inner, a word pushed over the return address";
    debugger.StepOut();
    EXPECT_EQ(debugger.ControlState(), S::SeriesStepping);
    Settle();
    EXPECT_EQ(Pc(), 0x000C) << "back in show, after call inner";
    EXPECT_EQ(board.Memory().ByteRegister(2), 1);
    EXPECT_TRUE(Output().empty());
    EXPECT_TRUE(RomAsDownloaded());

    debugger.StepOut();
    Settle();
    EXPECT_EQ(Pc(), 0x0004) << "back in the main loop, after call show";
    EXPECT_EQ(Output(), std::vector<std::string>{"B 1: 01"});
    EXPECT_TRUE(debugger.PatchedCells().empty());
    EXPECT_TRUE(RomAsDownloaded());
}

// A breakpoint inside the subroutine, or the program's own break there, stops step over and
// step out before the return; the host's own stop goes, the ROM is as downloaded once the
// breakpoint is cleared, and a run from there goes on as usual.
TEST_F(StepOverOutTest, ABreakInsideTheSubroutineStopsEarly) {
    struct Case {
        const char* name;
        std::vector<std::string> source;
        int steps;
        void (Debugger::*command)();
        int breakpoint; // 0: the program's own break
        int stopsAt;
    };
    std::vector<std::string> withBreak = kCalls;
    withBreak[6] = "        break"; // in place of debug B1, at 000C
    const Case cases[] = {
        {"step over, breakpoint", kCalls, 1, &Debugger::StepOver, 7, 0x000C},
        {"step out, breakpoint", kCalls, 3, &Debugger::StepOut, 7, 0x000C},
        {"step over, own break", withBreak, 1, &Debugger::StepOver, 0, 0x000D},
        {"step out, own break", withBreak, 3, &Debugger::StepOut, 0, 0x000D},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.echoLines.clear();
        Load(c.source);
        for (const int line : debugger.Breakpoints().Lines())
            debugger.ToggleBreakpoint(line);
        if (c.breakpoint != 0) {
            ASSERT_EQ(debugger.ToggleBreakpoint(c.breakpoint), c.breakpoint);
        }
        Steps(c.steps);
        (debugger.*c.command)();
        Settle();
        EXPECT_EQ(debugger.ControlState(), S::AtBreak);
        EXPECT_EQ(Pc(), c.stopsAt);
        EXPECT_EQ(board.Memory().ByteRegister(0), 0) << "the line after the call has not run";
        if (c.breakpoint != 0)
            debugger.ToggleBreakpoint(c.breakpoint);
        EXPECT_TRUE(debugger.PatchedCells().empty());
        EXPECT_TRUE(RomAsDownloaded());
    }
}

// F10 right after a breakpoint on the call's line, before the tick that serves the hit: the
// call is stepped over, not into.
TEST_F(StepOverOutTest, StepOverAtABreakpointNotYetServedStepsOverTheCall) {
    Load(kCalls);
    ASSERT_EQ(debugger.ToggleBreakpoint(2), 2);
    debugger.RunProgram();
    for (int tick = 0; tick < 10 && debugger.ControlState() != S::AtBreak; ++tick)
        debugger.MonitorTick();
    ASSERT_EQ(debugger.PatchedCells().count(2), 1u) << "the hit is not served yet";
    debugger.StepOver();
    Settle();
    EXPECT_EQ(Pc(), 0x0004);
    EXPECT_EQ(Output(), std::vector<std::string>{"B 1: 01"});
    ASSERT_EQ(debugger.ToggleBreakpoint(2), 2);
    EXPECT_TRUE(RomAsDownloaded());
}

// Outside every subroutine step out says so, and nothing goes to the board.
TEST_F(StepOverOutTest, StepOutWithoutASubroutineSaysSoAndSendsNothing) {
    Load(kCalls);
    Steps(1);
    const std::size_t commands = recorder.commands.size();
    debugger.StepOut();
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{Debugger::kNoSubroutine});
    EXPECT_EQ(recorder.commands.size(), commands);
    EXPECT_EQ(debugger.ControlState(), S::Halted);
}

} // namespace
} // namespace voklink::testing
