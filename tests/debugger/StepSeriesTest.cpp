// Step over a call and step out as recorded steps on the simulated board: step back walks back
// through the subroutine to the state before the step over, a step out is undone into the
// subroutine, a recursive call is stepped over whole, a breakpoint inside stops the series, a
// long subroutine gives way to a run, and a lost event or an unplugged board ends no series in
// a hang.
#include "WholeRamFixture.h"

#include "debugger/RunStateMachine.h"

namespace voklink::testing {
namespace {

using S = RunControlState;

// The subroutine writes registers, RAM 0x60 through a computed address (writeram), RAM 0x47 (a
// poke) and the stack.
const std::vector<std::string> kWork = {"start:  mov B0, 5",        // 1
                                        "        mov B20, 0x55",    // 2
                                        "        call work",        // 3
                                        "        inc B0",           // 4
                                        "        jmp start",        // 5
                                        "work:   push W2",          // 6
                                        "        mov B2, 0x33",     // 7
                                        "        mov B21, 0x60",    // 8
                                        "        writeram B2, B21", // 9
                                        "        mov W11, 0x4712",  // 10
                                        "        poke W11",         // 11
                                        "        add B0, B2",       // 12
                                        "        pop W2",           // 13
                                        "        ret",              // 14
                                        "END"};
constexpr int kStepsInWork = 9; // push .. ret

class StepSeriesTest : public WholeRamTest {
  protected:
    void Steps(int count) {
        for (int k = 0; k < count; ++k) {
            debugger.StepProgram();
            Settle();
        }
    }
    int Line() const { return debugger.CurrentSourcePosition().line; }
    int StackPointer() const { return debugger.StatusBytes[2]; }
};

// Step back after a step over walks back through every step the subroutine took to the state
// before the call; the states it passes are those a step at a time goes through forward.
TEST_F(StepSeriesTest, StepBackWalksBackThroughTheStepsOfAStepOver) {
    Load(kWork);
    board.Memory().SetRam(0x60, 0xC3);
    board.Memory().SetRam(0x47, 0x3C);
    Steps(2);
    ASSERT_EQ(Line(), 3) << "on the call";
    const std::vector<int> atCall = WholeRam();

    debugger.StepOver();
    EXPECT_EQ(debugger.ControlState(), S::SeriesStepping);
    Settle();
    EXPECT_EQ(debugger.ControlState(), S::Halted);
    EXPECT_EQ(Line(), 4) << "the line after the call";
    EXPECT_EQ(Pc(), 0x0008);
    EXPECT_EQ(StackPointer(), 0xE0);
    EXPECT_EQ(board.Memory().Ram(0x60), 0x33);
    EXPECT_EQ(board.Memory().Ram(0x47), 0x12);
    EXPECT_EQ(board.Memory().ByteRegister(0), 0x38);
    EXPECT_EQ(window.echoLines, std::vector<std::string>{"Break"}) << "as the host's own stop";
    ASSERT_EQ(debugger.Steps().Size(), 2U + 1U + kStepsInWork);
    const std::vector<int> afterCall = WholeRam();

    // back[n]: the state after n + 1 steps back.
    std::vector<std::vector<int>> back;
    for (int n = 0; n <= kStepsInWork; ++n) {
        debugger.StepBack();
        back.push_back(WholeRam());
    }
    EXPECT_TRUE(Messages().empty()) << Messages().front();
    EXPECT_EQ(back.back(), atCall);
    EXPECT_EQ(Line(), 3) << "back on the call";
    EXPECT_EQ(board.Memory().Ram(0x60), 0xC3);
    EXPECT_EQ(board.Memory().Ram(0x47), 0x3C);
    EXPECT_EQ(debugger.Steps().Size(), 2U);
    EXPECT_EQ(window.undoneLines, 1) << "the Break line goes with the step that reached it";

    for (int n = kStepsInWork; n >= 0; --n) {
        ASSERT_EQ(WholeRam(), back[static_cast<std::size_t>(n)]) << "forward before step " << n;
        Steps(1);
    }
    EXPECT_EQ(WholeRam(), afterCall);
}

// Step out from inside the subroutine, then step back: the program stands on the subroutine's
// return again, its return address on the stack.
TEST_F(StepSeriesTest, AStepOutIsUndoneBackIntoTheSubroutine) {
    Load(kWork);
    Steps(4); // mov, mov, call, push
    ASSERT_EQ(Line(), 7);
    ASSERT_EQ(StackPointer(), 0xE4) << "the return address and W2 on the stack";
    debugger.StepOut();
    Settle();
    EXPECT_EQ(debugger.ControlState(), S::Halted);
    EXPECT_EQ(Line(), 4);
    EXPECT_EQ(StackPointer(), 0xE0);
    EXPECT_EQ(debugger.Steps().Size(), 4U + 8U);

    debugger.StepBack();
    EXPECT_EQ(Line(), 14) << "on the subroutine's ret";
    EXPECT_EQ(Pc(), board.Memory().ProgramCounter());
    EXPECT_EQ(StackPointer(), 0xE2);
    EXPECT_EQ(board.Memory().StackPointer(), 0xE2);
    EXPECT_EQ(board.Memory().Ram(0xE0), 0x00);
    EXPECT_EQ(board.Memory().Ram(0xE1), 0x08) << "the return address after the call";
    debugger.StepProgram(); // the ret again
    Settle();
    EXPECT_EQ(Line(), 4);
}

// Step over the call inside a recursion ends where that call returns, with the stack as it
// was, not where the innermost call returns to the same address.
TEST_F(StepSeriesTest, AStepOverARecursiveCallEndsAtItsOwnReturn) {
    Load({"start:  mov B0, 3", // 1
          "        call rec",  // 2
          "        jmp start", // 3
          "rec:    dec B0",    // 4
          "        jz done",   // 5
          "        call rec",  // 6
          "done:   ret",       // 7
          "END"});
    Steps(4); // mov, call, dec, jz
    ASSERT_EQ(Line(), 6);
    ASSERT_EQ(StackPointer(), 0xE2);
    debugger.StepOver();
    Settle();
    EXPECT_EQ(debugger.ControlState(), S::Halted);
    EXPECT_EQ(Line(), 7);
    EXPECT_EQ(StackPointer(), 0xE2) << "the outer call's frame, not an inner one";
    EXPECT_EQ(board.Memory().ByteRegister(0), 0) << "the inner calls have all run";
    // call, dec, jz, call, dec, jz, ret, ret
    EXPECT_EQ(debugger.Steps().Size(), 4U + 8U);
}

// A breakpoint inside the subroutine stops the series on its line, before its instruction.
TEST_F(StepSeriesTest, ABreakpointInsideTheSubroutineStopsTheSeries) {
    Load(kWork);
    ASSERT_EQ(debugger.ToggleBreakpoint(9), 9);
    Steps(2);
    debugger.StepOver();
    Settle();
    EXPECT_EQ(debugger.ControlState(), S::AtBreak);
    EXPECT_EQ(Line(), 9);
    EXPECT_EQ(board.Memory().Ram(0x60), 0x00) << "the writeram has not run";
    EXPECT_EQ(window.echoLines, std::vector<std::string>{"Break"});
    EXPECT_EQ(debugger.Steps().Size(), 2U + 4U); // call, push, mov, mov
    EXPECT_TRUE(debugger.PatchedCells().empty()) << "no break written for a series";
}

// A subroutine longer than the bound, stepped over from its call or stepped out of from inside:
// the series gives way to a run to the host's own stop after the call, and the history starts
// anew with the reason a run gives.
TEST_F(StepSeriesTest, ASeriesLongerThanTheBoundGivesWayToARun) {
    struct Case {
        const char* name;
        int stepsBefore;
        void (Debugger::*command)();
    };
    const Case cases[] = {{"step over", 0, &Debugger::StepOver},
                          {"step out", 2, &Debugger::StepOut}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load({"start:  call slow", // 1
              "        inc B0",    // 2
              "        jmp start", // 3
              "slow:   clr B1",    // 4
              "l1:     dec B1",    // 5
              "        jnz l1",    // 6
              "l2:     dec B1",    // 7
              "        jnz l2",    // 8
              "        ret",       // 9
              "END"});
        Steps(c.stepsBefore);
        const std::size_t steps = recorder.WithCode(CmdStep).size();
        const std::size_t runs = recorder.WithCode(CmdRun).size();
        (debugger.*c.command)();
        Settle(5000);
        EXPECT_EQ(recorder.WithCode(CmdStep).size() - steps, 1001U)
            << "the bound's steps and the acknowledge of the host's own stop";
        EXPECT_EQ(recorder.WithCode(CmdRun).size() - runs, 1U);
        EXPECT_EQ(Line(), 2);
        EXPECT_EQ(board.Memory().ByteRegister(0), 0);
        EXPECT_EQ(board.Memory().ByteRegister(1), 0) << "both loops ran to their end";
        EXPECT_TRUE(debugger.Steps().Empty());
        EXPECT_EQ(debugger.Steps().WhyEmpty(), Debugger::kHistoryClearedByRun);
        EXPECT_EQ(window.stepBackWhyOff, Debugger::kHistoryClearedByRun);
        EXPECT_TRUE(debugger.PatchedCells().empty());
    }
}

// An event of a step's dump lost on the way, at every place in the first dumps: a dump without
// its status shows the state before the step for one step more, one that never closes is taken
// as closed once its status came and the board is quiet; the series ends after the call.
TEST_F(StepSeriesTest, ALostEventOfAStepsDumpDoesNotHangTheSeries) {
    for (int lost = 1; lost <= 45; ++lost) {
        SCOPED_TRACE("event lost: " + std::to_string(lost));
        Load(kWork);
        Steps(2);
        board.LoseEvent(lost);
        debugger.StepOver();
        Settle();
        ASSERT_EQ(debugger.ControlState(), S::Halted);
        EXPECT_EQ(Line(), 4);
        EXPECT_EQ(board.Memory().ProgramCounter(), 0x0008);
        EXPECT_EQ(board.Memory().ByteRegister(0), 0x38) << "the subroutine ran once";
        EXPECT_TRUE(Messages().empty()) << Messages().front();
    }
}

// A reply lost or late at the read of the cell the writeram changes, or the board unplugged at
// any command of the series: the series ends with the message, the board not running, and the
// steps before stay recorded.
TEST_F(StepSeriesTest, ALostReplyOrAnUnplugEndsTheSeriesWithTheMessage) {
    struct Case {
        const char* name;
        void (*inject)(SimulatedBoard& board);
    };
    const Case replies[] = {
        {"lost reply", [](SimulatedBoard& board) { board.LoseReplies(1); }},
        {"late reply", [](SimulatedBoard& board) { board.DelayReplies(1); }},
    };
    for (const Case& c : replies) {
        SCOPED_TRACE(c.name);
        dialogs.shown.clear();
        Load(kWork);
        Steps(2);
        c.inject(board);
        debugger.StepOver();
        Settle();
        EXPECT_EQ(debugger.ControlState(), S::Halted);
        EXPECT_EQ(Line(), 9) << "stopped before the writeram";
        EXPECT_EQ(board.Memory().Ram(0x60), 0x00);
        EXPECT_EQ(Messages(), std::vector<std::string>{"check target, check connection"});
        EXPECT_EQ(debugger.Steps().Size(), 2U + 4U);
    }

    for (int commands = 1; commands <= 31; ++commands) {
        SCOPED_TRACE("unplugged after " + std::to_string(commands));
        dialogs.shown.clear();
        board.PlugIn();
        Load(kWork);
        Steps(2);
        board.UnplugAfterCommands(commands);
        debugger.StepOver();
        Settle();
        ASSERT_FALSE(board.IsPlugged()) << "unplugged within the series";
        EXPECT_EQ(debugger.ControlState(), S::Halted);
        EXPECT_EQ(Messages(), std::vector<std::string>{"check target, check connection"});
    }
    board.PlugIn();
}

// Stop during a series ends it where the board stands; the steps so far stay recorded.
TEST_F(StepSeriesTest, StopEndsTheSeries) {
    Load(kWork);
    Steps(2);
    debugger.StepOver();
    for (int tick = 0; tick < 6; ++tick)
        debugger.MonitorTick();
    ASSERT_TRUE(InStepSeries(debugger.ControlState()));
    debugger.HaltProgram();
    EXPECT_EQ(debugger.ControlState(), S::Halted);
    Settle();
    EXPECT_EQ(debugger.ControlState(), S::Halted);
    EXPECT_GT(debugger.Steps().Size(), 2U);
    EXPECT_LT(debugger.Steps().Size(), 2U + 1U + kStepsInWork);
    EXPECT_NE(Line(), 4);
}

} // namespace
} // namespace voklink::testing
