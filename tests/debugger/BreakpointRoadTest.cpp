// Breakpoints on the simulated board through the host road: a break written over the first
// byte of a line's instruction, the original put back at the hit, executed before the program
// goes on, and nothing left in ROM at a stop, a close or a new download; also when the board
// loses a reply or is pulled out while a cell is written.
#include "DebuggerFixture.h"

#include <fstream>
#include <sstream>

namespace voklink::testing {
namespace {

std::string ReadExample(const std::string& name) {
    std::ifstream file(std::string(VOKLINK_EXAMPLES_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(file.good()) << name;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// counter.vok's lines with code.
constexpr int kCounterDebugCounter = 11; // debug counter, in the loop
constexpr int kCounterAdd = 12;          // add total, 100
constexpr int kCounterDebugTotal = 15;   // debug total, after the loop

class BreakpointRoadTest : public SimulatedBoardTest {
  protected:
    BreakpointRoadTest() { CountEvents(); }

    int Pc() const { return debugger.StatusBytes[0] << 8 | debugger.StatusBytes[1]; }
    void Toggle(int line) { ASSERT_EQ(debugger.ToggleBreakpoint(line), line); }
    // Ticks until one brings nothing while the program is neither running nor stepping: a
    // run from a breakpoint begins with a step and runs from a later tick.
    void Settle() {
        for (int tick = 0; tick < 1000; ++tick) {
            const int before = handled;
            debugger.MonitorTick();
            if (handled == before && debugger.RunState() != TargetRunState::Running &&
                debugger.RunState() != TargetRunState::Stepping)
                return;
        }
    }
    void Run() {
        debugger.RunProgram();
        Settle();
    }
    void Step() {
        debugger.StepProgram();
        Settle();
    }
    std::vector<int> Patched() const {
        std::vector<int> cells;
        for (const auto& cell : debugger.PatchedCells())
            cells.push_back(cell.first);
        return cells;
    }
    std::size_t RomWrites() const { return recorder.WithCode(CmdWriteRom).size(); }
};

TEST_F(BreakpointRoadTest, ABreakpointInALoopStopsItTenTimesWithItsOutputInBetween) {
    LoadText(ReadExample("counter.vok"));
    ASSERT_EQ(debugger.DownloadedProgram().LineText(kCounterDebugCounter),
              "        debug counter       ; byte output: counter: 01, 02, ...");
    Toggle(kCounterDebugCounter);
    EXPECT_EQ(CellsChanged(), std::vector<int>{}) << "nothing is written before a run";

    for (int hit = 1; hit <= 10; ++hit) {
        Run();
        EXPECT_EQ(debugger.RunState(), TargetRunState::AtBreak) << hit;
        EXPECT_EQ(debugger.RamImage[5], hit) << "counter, incremented, not yet shown";
        EXPECT_EQ(window.SelectedListing(),
                  "        debug counter       ; byte output: counter: 01, 02, ...\r\n");
        EXPECT_EQ(Pc(), board.Memory().ProgramCounter()) << "the board goes on from the line";
        EXPECT_EQ(CellsChanged(), std::vector<int>{}) << "the hit cell holds its instruction";
    }
    Run();
    const std::vector<std::string> expected = {
        "Break", "counter: 01", "Break",       "counter: 02", "Break", "counter: 03",
        "Break", "counter: 04", "Break",       "counter: 05", "Break", "counter: 06",
        "Break", "counter: 07", "Break",       "counter: 08", "Break", "counter: 09",
        "Break", "counter: 0A", "total: 03E8", "Break"};
    EXPECT_EQ(window.echoLines, expected) << "the last Break is the program's own";
    EXPECT_EQ(Patched().size(), 1u) << "at the program's break the breakpoint stays armed";

    debugger.DetachWindow(&window);
    EXPECT_EQ(CellsChanged(), std::vector<int>{}) << "closing the window puts the cell back";
    EXPECT_EQ(Patched(), std::vector<int>{});
}

// high 13: two bytes; mov B0, 5: three; mov W3, 0x1234: four.
TEST_F(BreakpointRoadTest, TheInstructionUnderABreakpointRunsWholeWhateverItsLength) {
    const std::vector<std::string> source = {"        high 13",        "        mov B0, 5",
                                             "        mov W3, 0x1234", "        inc B1",
                                             "        break",          "END"};
    struct Case {
        int line;
        int address;
        int next;
    };
    const Case cases[] = {{1, 0x0000, 0x0002}, {2, 0x0002, 0x0005}, {3, 0x0005, 0x0009}};
    for (const Case& c : cases) {
        Load(source);
        Toggle(c.line);
        Run();
        EXPECT_EQ(Pc(), c.address) << c.line;
        EXPECT_EQ(board.Memory().Rom(static_cast<std::uint16_t>(c.address)),
                  program->CodeImage[static_cast<std::size_t>(c.address)])
            << c.line;
        Step();
        EXPECT_EQ(Pc(), c.next) << c.line << ": the whole instruction ran";
        EXPECT_EQ(board.Memory().Rom(static_cast<std::uint16_t>(c.address)), 0x38)
            << c.line << ": armed again after the step";
        Run();
        EXPECT_EQ(window.echoLines.back(), "Break") << c.line;
        EXPECT_EQ(Pc(), 0x000C) << c.line << ": after the program's own break";
        EXPECT_EQ(board.Memory().ByteRegister(0), 5) << c.line;
        EXPECT_EQ(board.Memory().WordRegister(3), 0x1234) << c.line;
        EXPECT_EQ(board.Memory().ByteRegister(1), 1) << c.line << ": inc ran once";
        Toggle(c.line);
        EXPECT_EQ(CellsChanged(), std::vector<int>{}) << c.line << ": cleared, put back at once";
    }
}

TEST_F(BreakpointRoadTest, ABreakpointOnTheProgramsOwnBreakWritesNothingAndBreaksAsBefore) {
    Load({"        inc B0", "        break", "        inc B0", "        break", "END"});
    Toggle(2);
    Run();
    EXPECT_EQ(RomWrites(), 0u) << "the cell holds a break already";
    EXPECT_EQ(window.echoLines, std::vector<std::string>{"Break"});
    EXPECT_EQ(Pc(), 0x0003) << "shown after the break, as the program's own break is";
    Step();
    EXPECT_EQ(board.Memory().ByteRegister(0), 2) << "the step goes on after the break";
    EXPECT_EQ(RomWrites(), 0u);
}

TEST_F(BreakpointRoadTest, ABreakpointOnTheFirstInstructionStopsBeforeItRuns) {
    Load({"        inc B0", "        inc B0", "        break", "END"});
    Toggle(1);
    Run();
    EXPECT_EQ(debugger.RunState(), TargetRunState::AtBreak);
    EXPECT_EQ(Pc(), 0x0000);
    EXPECT_EQ(board.Memory().ByteRegister(0), 0) << "nothing ran";
    Run();
    EXPECT_EQ(board.Memory().ByteRegister(0), 2) << "both inc ran, the first once";
    EXPECT_EQ(window.echoLines, (std::vector<std::string>{"Break", "Break"}));
}

TEST_F(BreakpointRoadTest, RunToLineStopsAtABreakpointOnTheWayAndItsOwnMarkGoesWhenReached) {
    LoadText(ReadExample("counter.vok"));
    Toggle(kCounterDebugCounter);
    debugger.RunToLine(kCounterDebugTotal);
    Settle();
    EXPECT_EQ(window.SelectedListing().find("debug counter"), 8u) << "the breakpoint first";
    EXPECT_EQ(Patched(), std::vector<int>{}) << "the line run to is let go at the stop";

    Toggle(kCounterDebugCounter);
    debugger.RunToLine(kCounterDebugTotal);
    Settle();
    EXPECT_EQ(debugger.RunState(), TargetRunState::AtBreak);
    EXPECT_EQ(window.SelectedListing().find("debug total"), 8u);
    EXPECT_EQ(debugger.RamImage[5], 10) << "the loop ran to its end";
    EXPECT_EQ(window.echoLines.back(), "Break");
    EXPECT_EQ(window.echoLines.end()[-2], "counter: 0A") << "debug total has not run";
    EXPECT_EQ(CellsChanged(), std::vector<int>{});
    EXPECT_TRUE(debugger.Breakpoints().Empty()) << "run to line sets no breakpoint of its own";

    Run();
    EXPECT_EQ(window.echoLines.back(), "Break");
    Step();
    Run();
    EXPECT_EQ(std::count(window.echoLines.begin(), window.echoLines.end(), "total: 03E8"), 2)
        << "the second round passes the line without stopping";
}

TEST_F(BreakpointRoadTest, NoCellStaysPatchedAfterAStopAClosingOrANewDownload) {
    enum class Ending { Stop, Close, NewDownload };
    for (const Ending ending : {Ending::Stop, Ending::Close, Ending::NewDownload}) {
        debugger.AttachWindow(&window);
        LoadText(ReadExample("counter.vok"));
        const auto image = program->CodeImage;
        const int end = program->LocationCounter;
        if (!debugger.Breakpoints().Has(kCounterDebugCounter))
            Toggle(kCounterDebugCounter);
        if (!debugger.Breakpoints().Has(kCounterAdd))
            Toggle(kCounterAdd);
        Run();
        // From debug counter the step reaches add, the next breakpoint: the first cell is
        // armed again, the second holds its instruction.
        Run();
        ASSERT_EQ(Patched().size(), 1u);
        ASSERT_EQ(window.SelectedListing().find("add total"), 8u);
        switch (ending) {
        case Ending::Stop:
            debugger.HaltProgram();
            break;
        case Ending::Close:
            debugger.DetachWindow(&window);
            break;
        case Ending::NewDownload:
            Load({"        inc B0", "        break", "END"});
            break;
        }
        for (int a = 0; a <= end; ++a)
            ASSERT_EQ(board.Memory().Rom(static_cast<std::uint16_t>(a)),
                      a <= program->LocationCounter
                          ? program->CodeImage[static_cast<std::size_t>(a)]
                          : image[static_cast<std::size_t>(a)])
                << static_cast<int>(ending) << " at " << a;
        EXPECT_EQ(Patched(), std::vector<int>{}) << static_cast<int>(ending);
    }
}

TEST_F(BreakpointRoadTest, TheStopHaltsARunningProgramAndShowsItsStateAtOnce) {
    Load({"loop:   inc B0", "        jmp loop", "        inc B1", "END"});
    Toggle(3); // never reached
    debugger.RunProgram();
    EXPECT_EQ(debugger.RunState(), TargetRunState::Running);
    debugger.MonitorTick();
    debugger.MonitorTick();
    debugger.HaltProgram();
    EXPECT_EQ(debugger.RunState(), TargetRunState::Halted);
    EXPECT_EQ(board.State(), BoardState::Halted);
    EXPECT_EQ(Pc(), board.Memory().ProgramCounter()) << "the stop's dump is shown";
    EXPECT_EQ(debugger.RamImage[0], board.Memory().ByteRegister(0));
    EXPECT_FALSE(window.monitorRunning);
    EXPECT_EQ(CellsChanged(), std::vector<int>{});
}

// The stop polls until the board falls quiet, for four poll series at most: a backlog longer
// than one series is read to its end (the stop's dump with it); a board that never falls quiet
// gets four series and is left to the timer.
TEST_F(BreakpointRoadTest, TheStopWaitsUpToFourPollSeriesForTheBoardToFallQuiet) {
    struct Case {
        const char* name;
        int backlog; // events waiting on the board as the stop is sent
        std::size_t polls;
        bool quietAfter;
    };
    const Case cases[] = {
        {"nothing waiting", 0, 2, true},
        {"more than one series waiting", 30, 4, true},
        {"more than four series waiting", 100, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load({"loop:   inc B0", "        jmp loop", "END"});
        debugger.RunProgram();
        debugger.MonitorTick();
        debugger.MonitorTick();
        board.LeaveStaleReports(c.backlog);
        const std::size_t pollsBefore = recorder.WithCode(CmdPoll).size();
        debugger.HaltProgram();
        EXPECT_EQ(recorder.WithCode(CmdPoll).size() - pollsBefore, c.polls);
        link.SendCommand(CmdPoll);
        EXPECT_EQ(!link.PollReply(), c.quietAfter);
        TickUntilQuiet();
    }
}

TEST_F(BreakpointRoadTest, TheHostKeepsTheRunStateOfTheBoard) {
    LoadText(ReadExample("counter.vok"));
    EXPECT_EQ(debugger.RunState(), TargetRunState::Halted);
    debugger.StepProgram();
    EXPECT_EQ(debugger.RunState(), TargetRunState::Stepping);
    TickUntilQuiet();
    EXPECT_EQ(debugger.RunState(), TargetRunState::Halted);
    debugger.RunProgram();
    EXPECT_EQ(debugger.RunState(), TargetRunState::Running);
    TickUntilQuiet();
    EXPECT_EQ(debugger.RunState(), TargetRunState::AtBreak);
    debugger.HaltProgram();
    EXPECT_EQ(debugger.RunState(), TargetRunState::Halted);
}

// A cell whose write was not confirmed stays on the host's list: every cell that differs
// from the download is one the host knows of, and the next stop or close puts it back.
TEST_F(BreakpointRoadTest, ALostReplyOrAnUnplugWhileArmingLeavesOnlyCellsTheHostKnows) {
    enum class Fault { LostReply, Unplug };
    for (const Fault fault : {Fault::LostReply, Fault::Unplug}) {
        dialogs.shown.clear();
        debugger.AttachWindow(&window);
        LoadText(ReadExample("counter.vok"));
        if (!debugger.Breakpoints().Has(kCounterDebugCounter))
            Toggle(kCounterDebugCounter);
        const std::size_t runsBefore = recorder.WithCode(CmdRun).size();
        if (fault == Fault::LostReply)
            board.LoseReplies(1);
        else
            board.UnplugAfterCommands(1); // the write lands, its reply goes with the power
        debugger.RunProgram();
        EXPECT_EQ(dialogs.Texts(),
                  std::vector<std::string>{"USBcommunikations error 0008:38 <> 00"})
            << static_cast<int>(fault);
        EXPECT_EQ(recorder.WithCode(CmdRun).size(), runsBefore) << "the program is not run";
        EXPECT_EQ(Patched(), std::vector<int>{8});
        for (const int cell : CellsChanged())
            EXPECT_EQ(cell, 8) << static_cast<int>(fault);
        if (fault == Fault::Unplug)
            board.PlugIn();
        debugger.DetachWindow(&window);
        EXPECT_EQ(CellsChanged(), std::vector<int>{}) << static_cast<int>(fault);
        EXPECT_EQ(Patched(), std::vector<int>{});
    }
}

TEST_F(BreakpointRoadTest, ALostReplyOrAnUnplugWhilePuttingBackAtAHitIsToldAndTriedAgain) {
    enum class Fault { LostReply, Unplug };
    for (const Fault fault : {Fault::LostReply, Fault::Unplug}) {
        dialogs.shown.clear();
        debugger.AttachWindow(&window);
        Load({"        inc B0", "        inc B0", "        inc B0", "        break", "END"});
        if (!debugger.Breakpoints().Has(2))
            Toggle(2);
        debugger.RunProgram();
        // The tick that brings the break; the cell is put back once the board is quiet.
        for (int tick = 0; tick < 10 && debugger.RunState() != TargetRunState::AtBreak; ++tick)
            debugger.MonitorTick();
        ASSERT_EQ(Patched(), std::vector<int>{2}) << "the hit is served in a later tick";
        if (fault == Fault::LostReply)
            board.LoseReplies(1);
        else
            board.Unplug();
        Settle();
        ASSERT_FALSE(dialogs.shown.empty()) << static_cast<int>(fault);
        EXPECT_EQ(dialogs.shown.front().text, "USBcommunikations error 0002:40 <> 00")
            << "the original byte of inc B0 was not confirmed";
        EXPECT_EQ(Patched(), std::vector<int>{2}) << "still on the list";
        for (const int cell : CellsChanged())
            EXPECT_EQ(cell, 2) << static_cast<int>(fault);
        if (fault == Fault::Unplug)
            board.PlugIn();
        debugger.DetachWindow(&window);
        EXPECT_EQ(CellsChanged(), std::vector<int>{}) << static_cast<int>(fault);
        EXPECT_EQ(Patched(), std::vector<int>{});
    }
}

// A reply lost at any exchange of a hit's restore (the original byte's write, its read-back,
// either byte of the program counter): the user is told, the program goes on from the
// breakpoint's address with its whole instruction, and the breakpoint is armed again.
TEST_F(BreakpointRoadTest, ALostReplyAtAHitsRestoreNeverRunsFromInsideTheInstruction) {
    struct Case {
        const char* exchange;
        std::uint8_t code;
        int occurrence;
    };
    const Case cases[] = {
        {"the original byte's write", CmdWriteRom, 1},
        {"its read-back", CmdReadRom, 1},
        {"the program counter's high byte, 0x00", CmdWriteRam, 1},
        {"the program counter's low byte", CmdWriteRam, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exchange);
        dialogs.shown.clear();
        debugger.AttachWindow(&window);
        Load({"start:  inc B0", "        inc B0", "        inc B0", "        break",
              "        jmp start", "END"});
        if (!debugger.Breakpoints().Has(2))
            Toggle(2);
        debugger.RunProgram();
        for (int tick = 0; tick < 10 && debugger.RunState() != TargetRunState::AtBreak; ++tick)
            debugger.MonitorTick();
        ASSERT_EQ(Patched(), std::vector<int>{2}) << "the hit is served in a later tick";
        board.LoseReplyTo(c.code, c.occurrence);
        Settle();
        EXPECT_FALSE(dialogs.shown.empty()) << "a confirmation that did not come is told";

        Run();
        EXPECT_EQ(window.echoLines.back(), "Break");
        EXPECT_EQ(board.Memory().ByteRegister(0), 3) << "each inc B0 ran whole, once";
        EXPECT_EQ(Pc(), 0x0007) << "after the program's own break";
        Run();
        EXPECT_EQ(Pc(), 0x0002) << "the breakpoint is armed again";
        EXPECT_EQ(board.Memory().ByteRegister(0), 4);
        debugger.DetachWindow(&window);
        EXPECT_EQ(CellsChanged(), std::vector<int>{});
        EXPECT_EQ(Patched(), std::vector<int>{});
    }
}

// The target is switched to a board that is not there (the link searched and found none): run,
// step and stop each say so once, and nothing is taken as running.
TEST_F(BreakpointRoadTest, RunStepAndStopThatFindNoBoardSaySoOncePerClick) {
    struct Case {
        const char* command;
        void (Debugger::*click)();
    };
    const Case cases[] = {{"run", &Debugger::RunProgram},
                          {"step", &Debugger::StepProgram},
                          {"stop", &Debugger::HaltProgram}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        board.PlugIn();
        Load({"loop:   inc B0", "        jmp loop", "END"});
        board.Unplug();
        ASSERT_FALSE(link.FindTarget());
        dialogs.shown.clear();
        window.monitorRunning = false;
        (debugger.*c.click)();
        EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"check target, check connection"});
        EXPECT_EQ(debugger.RunState(), TargetRunState::Halted);
        EXPECT_FALSE(window.monitorRunning);
    }
}

// Breakpoints changed while the program runs, and a run to line 1 (address 0): a breakpoint set
// while running is armed at once; clearing the breakpoint on the line run to leaves that cell
// armed for the run to line; the line at address 0 is armed like any other.
TEST_F(BreakpointRoadTest, BreakpointsChangedWhileRunningAndARunToAddressZeroStopWhereTheySay) {
    // Never reaches line 4 by itself; B0 counts the rounds.
    Load({"start:  inc B0", "        inc B1", "        jmp start", "        inc B2", "END"});
    debugger.RunProgram();
    ASSERT_EQ(debugger.RunState(), TargetRunState::Running);
    Toggle(2);
    EXPECT_EQ(board.Memory().Rom(0x0002), 0x38) << "set while running: armed at once";
    Settle();
    EXPECT_EQ(debugger.RunState(), TargetRunState::AtBreak);
    EXPECT_EQ(Pc(), 0x0002);
    Toggle(2);

    debugger.RunToLine(1);
    ASSERT_EQ(debugger.RunState(), TargetRunState::Running);
    EXPECT_EQ(board.Memory().Rom(0x0000), 0x38) << "the line at address 0 is armed";
    Settle();
    EXPECT_EQ(debugger.RunState(), TargetRunState::AtBreak);
    EXPECT_EQ(Pc(), 0x0000);
    const int rounds = board.Memory().ByteRegister(0);

    Toggle(2);
    debugger.RunToLine(2);
    ASSERT_EQ(debugger.RunState(), TargetRunState::Running);
    Toggle(2); // cleared while it is also the line run to
    EXPECT_EQ(board.Memory().Rom(0x0002), 0x38) << "the run to line still needs the cell";
    Settle();
    EXPECT_EQ(debugger.RunState(), TargetRunState::AtBreak);
    EXPECT_EQ(Pc(), 0x0002);
    EXPECT_EQ(board.Memory().ByteRegister(0), rounds + 1) << "stopped in the same round";
    EXPECT_EQ(CellsChanged(), std::vector<int>{});
}

} // namespace
} // namespace voklink::testing
