// The debugger's run, step, monitor loop and register change on the simulated board: its copy
// of the board after each dump, programs that run, break and fault, and reports nobody asked
// for.
#include "DebuggerFixture.h"

#include "debugger/DebuggerWindowProxy.h"
#include "platform/UiBridge.h"
#include "support/ManualUiQueue.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace voklink::testing {
namespace {

// Reads a whole example file from VOKLINK_EXAMPLES_DIR in binary mode, so line ends reach the
// assembler unchanged. A missing file only records a non-fatal failure naming it, and the test
// goes on with empty text.
std::string ReadExample(const std::string& name) {
    std::ifstream file(std::string(VOKLINK_EXAMPLES_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(file.good()) << name;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class HostRoadMonitorTest : public SimulatedBoardTest {
  protected:
    // Recording starts in the constructor, before any test body runs, so events holds every event
    // the ticks read; Snapshots and the dump-code checks depend on it.
    HostRoadMonitorTest() { RecordEvents(); }

    // Status bytes 0 and 1 are the program counter, high byte first: bytes 0x01 and 0x00 give
    // 0x100.
    int Pc() const { return debugger.StatusBytes[0] << 8 | debugger.StatusBytes[1]; }
    // Each dump ends with its 0x86 port-marks event, the one that closes a snapshot, so counting
    // 0x86 events counts snapshots.
    std::size_t Snapshots() const {
        return static_cast<std::size_t>(std::count_if(events.begin(), events.end(),
                                                      [](const auto& e) { return e[0] == 0x86; }));
    }
    // Linear search of the assembled labels. An unknown name records a non-fatal failure and
    // returns -1, which then fails the comparison it was meant for.
    int Label(const std::string& name) {
        for (const SymbolEntry& label : program->Labels) {
            if (label.name == name)
                return label.value;
        }
        ADD_FAILURE() << "no label " << name;
        return -1;
    }
    // The debugger's copy agrees with the board after a dump.
    void ExpectCopyOfBoard() {
        // Status bytes 2 to 4 are the stack pointer and RAM 0x43 and 0x44. Image entry i is RAM
        // 0xA0 + i.
        const BoardMemory& memory = board.Memory();
        EXPECT_EQ(Pc(), memory.ProgramCounter());
        EXPECT_EQ(debugger.StatusBytes[2], memory.StackPointer());
        EXPECT_EQ(debugger.StatusBytes[3], memory.Ram(0x43));
        EXPECT_EQ(debugger.StatusBytes[4], memory.Ram(0x44));
        // 84 entries cover RAM 0xA0 to 0xF3. The ASSERT leaves the helper at the first differing
        // entry and prints its index.
        for (int i = 0; i < 84; ++i)
            ASSERT_EQ(debugger.RamImage[static_cast<std::size_t>(i)],
                      memory.Ram(static_cast<std::uint8_t>(0xA0 + i)))
                << i;
    }
};

TEST_F(HostRoadMonitorTest, AStepBringsOneDumpInOneTickAndAHaltedBoardSendsNothingMore) {
    Load({"high 13", "mov W3, 0x1234", "SC", "END"});
    debugger.StepProgram();
    EXPECT_EQ(Tick(), 15);
    ASSERT_EQ(events.size(), 15u);
    // One full dump is fifteen events, which is all a tick reads. It has twelve RAM events 0x80 +
    // 7k, each carrying seven entries from entry 7k (12 × 7 = 84), then status 0xC0, port levels
    // 0x85 and port marks 0x86.
    const std::uint8_t dumpCodes[] = {0x80, 0x87, 0x8E, 0x95, 0x9C, 0xA3, 0xAA, 0xB1,
                                      0xB8, 0xBF, 0xC6, 0xCD, 0xC0, 0x85, 0x86};
    for (std::size_t i = 0; i < 15; ++i)
        EXPECT_EQ(events[i][0], dumpCodes[i]) << i;
    EXPECT_EQ(Pc(), 2);
    EXPECT_EQ(debugger.PortLevels[2], 0x20) << "pin 13";
    EXPECT_EQ(debugger.PortLevels[0], 0x04) << "pin 13 again where the byte view takes it";
    EXPECT_EQ(debugger.PortMarks[2], 0x20);
    // The listing selects the line the board runs next, here the second line.
    EXPECT_EQ(window.SelectedListing(), "mov W3, 0x1234\r\n");
    ExpectCopyOfBoard();

    // A halted board queues nothing, so each poll comes back empty and the tick reads no event.
    for (int tick = 0; tick < 3; ++tick)
        EXPECT_EQ(Tick(), 0) << "halted: the ticks find nothing";
    EXPECT_EQ(board.Memory().ProgramCounter(), 2);

    // The second step runs the mov. Word register Wn is image entries 2n and 2n + 1, high byte
    // first, so W3 is entries 6 and 7.
    debugger.StepProgram();
    EXPECT_EQ(Tick(), 15) << "the next step reopens the link and dumps again";
    EXPECT_EQ(debugger.PortMarks[2], 0x00) << "the mark is gone with the dump that showed it";
    EXPECT_EQ(debugger.RamImage[6], 0x12);
    EXPECT_EQ(debugger.RamImage[7], 0x34);
    debugger.StepProgram();
    EXPECT_EQ(Tick(), 15);
    // StatusBytes[3] is RAM 0x43, as ExpectCopyOfBoard checks; the SC step set its bit 0.
    EXPECT_EQ(debugger.StatusBytes[3] & 1, 1) << "C in bit 0";
    EXPECT_EQ(Snapshots(), 3u);
    ExpectCopyOfBoard();
}

// A step that also sends output brings sixteen events: the dump closes in the next tick.
TEST_F(HostRoadMonitorTest, EveryDumpRebuildsTheDebuggersCopyOfTheBoard) {
    LoadText(ReadExample("counter.vok"));
    // Two ticks per step let a dump that does not fit in one tick finish before the snapshot count
    // is checked against the step number.
    for (std::size_t step = 1; step <= 12; ++step) {
        debugger.StepProgram();
        Tick();
        Tick();
        ASSERT_EQ(Snapshots(), step);
        ExpectCopyOfBoard();
    }
    EXPECT_EQ(debugger.RamImage[5], 2) << "two rounds of the loop";
}

TEST_F(HostRoadMonitorTest, TheCounterRunsToItsBreakAndTheUsersStepGoesOnAfterIt) {
    LoadText(ReadExample("counter.vok"));
    debugger.RunProgram();
    TickUntilQuiet();
    // The echo box puts the newest line on top, so the text reads backwards: "counter: 01" came
    // first and Break last. 0x03E8 is 1000.
    EXPECT_EQ(window.EchoText(), "Break\r\ntotal: 03E8\r\ncounter: 0A\r\ncounter: 09\r\n"
                                 "counter: 08\r\ncounter: 07\r\ncounter: 06\r\ncounter: 05\r\n"
                                 "counter: 04\r\ncounter: 03\r\ncounter: 02\r\ncounter: 01\r\n");
    EXPECT_EQ(board.State(), BoardState::Halted) << "the debugger's step acknowledged the break";
    ASSERT_EQ(Snapshots(), 1u);
    EXPECT_EQ(Pc(), Label("done") + 1) << "the dump shows the state at the break";
    EXPECT_EQ(debugger.RamImage[5], 10) << "counter";
    // W8 sits at entries 16 and 17, high byte first: 0x03 and 0xE8 make 1000.
    EXPECT_EQ(debugger.RamImage[16] << 8 | debugger.RamImage[17], 1000) << "total, W8";
    ExpectCopyOfBoard();

    debugger.StepProgram();
    TickUntilQuiet();
    EXPECT_EQ(Pc(), Label("start")) << "the user's step goes on after the break";
    // A second run reaches the break again and adds another twelve lines on top of the first
    // twelve, 24 in all.
    debugger.RunProgram();
    TickUntilQuiet();
    EXPECT_EQ(window.EchoText().substr(0, 20), "Break\r\ntotal: 03E8\r\n") << "and runs once more";
    EXPECT_EQ(window.echoLines.size(), 24u);
}

TEST_F(HostRoadMonitorTest, EveryOutputEventOfTheBoardMakesItsLineInEachNumberBase) {
    // Only the byte and word lines depend on the base; the usbsend, divide error and NET lines
    // keep their hex digits in every case. The second netput has W4 0x0110, which names 01 as its
    // target, the same as the netadr. That event makes no line, so only one NET line appears.
    const std::vector<std::string> program = {
        "DEFINE counter B5",      "        mov counter, 0x2A",
        "        debug counter",  "        mov W3, 0x1234",
        "        debug W3",       "        usbsend W3",
        "divider: div W3, 0", // at 000D
        "        netadr 1",       "        mov W4, 0x0210",
        "        mov W5, 0x2030", "        netput W4, W5",
        "        mov W4, 0x0110", "        netput W4, W5",
        "        echo text",      "        break",
        "text:   string \"abc\"", "END",
    };
    struct Case {
        OutputBase base;
        const char* byteText;
        const char* wordText;
    };
    const Case cases[] = {
        {OutputBase::Hexadecimal, "counter: 2A", "W 3: 1234"},
        {OutputBase::Decimal, "counter: 42", "W 3: 4660"},
        {OutputBase::Binary, "counter: 0010 1010", "W 3: 0001 0010 0011 0100"},
    };
    // Each base gets a fresh board, link and debugger, so nothing from the previous case's run,
    // echo box or base carries over.
    for (const Case& c : cases) {
        SimulatedBoard freshBoard;
        SimulatedBoardBackend freshBackend{freshBoard};
        TargetLink freshLink{freshBackend};
        DebuggerParts parts;
        Debugger fresh{freshLink, parts.assembler, parts.dialogs, parts.clock};
        fresh.AttachWindow(&parts.window);
        parts.Assemble(program);
        // Reset, download and start preparation run in that order. && stops at the first one that
        // fails, and the ASSERT then ends the test.
        ASSERT_TRUE(fresh.ResetTarget() && fresh.DownloadCode(parts.program) &&
                    fresh.PrepareStart());
        fresh.ChooseNumberBase(c.base);
        fresh.RunProgram();
        for (int tick = 0; tick < 10; ++tick)
            fresh.MonitorTick();
        // The expected text is newest on top: the debug counter line is at the bottom and Break at
        // the top.
        const std::string expected = std::string("Break\r\nabc\r\nNET:01>02 | 10 2030\r\n") +
                                     "divide error 000D\r\nuser def:1234\r\n" + c.wordText +
                                     "\r\n" + c.byteText + "\r\n";
        EXPECT_EQ(parts.window.EchoText(), expected) << static_cast<int>(c.base);
        EXPECT_EQ(freshBoard.State(), BoardState::Halted);
    }
}

TEST_F(HostRoadMonitorTest, AFaultStopsTheProgramWithItsBytesAndADump) {
    struct Case {
        std::vector<std::string> lines;
        const char* line;
        int pc;
        int stackPointer;
    };
    // In each case the echo box gets only the fault line, with the two bytes the board reports.
    // The self-calling line ends with stack pointer 0xF0, where the others show 0xE0.
    const Case cases[] = {
        {{"mov B1, 1", "db 0x41, 0x42", "END"}, "unknown command 4142", 3, 0xE0},
        {{"deeper: call deeper", "END"}, "unknown command C000", 0, 0xF0},
        {{"pop W1", "END"}, "unknown command 60E1", 0, 0xE0},
    };
    for (const Case& c : cases) {
        // The fixture's board and debugger serve every case. The recorded events and echo lines
        // are cleared so the counts start at zero.
        events.clear();
        window.echoLines.clear();
        Load(c.lines);
        debugger.RunProgram();
        TickUntilQuiet();
        EXPECT_EQ(window.echoLines, std::vector<std::string>{c.line});
        ASSERT_EQ(Snapshots(), 1u) << c.line;
        EXPECT_EQ(Pc(), c.pc) << c.line;
        EXPECT_EQ(debugger.StatusBytes[2], c.stackPointer) << c.line;
        EXPECT_EQ(board.State(), BoardState::Halted) << c.line;
        // After the fault's dump, the halted board sends nothing more.
        EXPECT_EQ(Tick(), 0) << c.line;
    }
}

// A running program: one that pauses 500 ms dumps at every poll, a busy one every 100 ms of
// board time, and none of its own events is lost.
TEST_F(HostRoadMonitorTest, ARunningProgramIsShownAsItRuns) {
    LoadText(ReadExample("blink.vok"));
    debugger.RunProgram();
    // Each tick is one full fifteen-event dump. The LED is bit 0 of port byte 1 and toggles, so
    // tick 1 shows 1 and tick 2 shows 0.
    for (int tick = 1; tick <= 6; ++tick) {
        EXPECT_EQ(Tick(), 15) << tick;
        EXPECT_EQ(Snapshots(), static_cast<std::size_t>(tick));
        EXPECT_EQ(debugger.PortLevels[1], tick % 2) << "the LED";
        EXPECT_EQ(debugger.PortMarks[1], 0x01) << "changed since the last dump";
        EXPECT_EQ(debugger.RamImage[2], tick) << "blinks";
        // History index 0 is the newest snapshot, so it matches the image the dump just filled.
        EXPECT_EQ(debugger.RamHistory[2][0], tick) << "the snapshot taken";
    }
    EXPECT_TRUE(window.echoLines.empty());

    events.clear();
    Load({"clr B1", "loop: debug B1", "inc B1", "jmp loop", "END"});
    debugger.RunProgram();
    for (int tick = 0; tick < 64; ++tick)
        EXPECT_EQ(Tick(), 15) << "every tick is filled";
    // 45 instructions (11.25 ms) a tick: a dump after every ninth, read in the tick after it.
    EXPECT_EQ(Snapshots(), 6u) << "a dump every 100 ms of board time";
    // 64 ticks read 960 events. More than 480 echo lines means most of them were debug lines
    // rather than dump events.
    ASSERT_GT(window.echoLines.size(), 64u * 15 / 2);
    // echoLines keeps arrival order. B1 counts up from 0 and wraps at 256, so line n must show n
    // mod 256, and any lost or reordered event breaks the sequence.
    for (std::size_t count = 0; count < window.echoLines.size(); ++count) {
        char expected[16];
        std::snprintf(expected, sizeof expected, "B 1: %02X", static_cast<unsigned>(count % 256));
        ASSERT_EQ(window.echoLines[count], expected) << "every count in order";
    }
}

// Drawn on the board thread, a window's texts are built at most once a redraw pause however
// fast the board dumps; the redraw put off is asked of the window once, and its ask is drawn.
TEST_F(HostRoadMonitorTest, ABoardThatDumpsAtEveryPollGetsItsTextsBuiltOnceARedrawPause) {
    // Counts the listing texts built and the redraws asked for, and passes the listing on to the
    // plain TextWindow.
    struct CountingWindow final : TextWindow {
        int listings = 0, redrawsAsked = 0;
        void SetListingText(const std::string& text) override {
            ++listings;
            TextWindow::SetListingText(text);
        }
        void RedrawLater() override { ++redrawsAsked; }
    } shown;
    ManualUiQueue queue{true};
    UiBridge ui{queue};
    // The proxy reads the fixture's clock, so the redraw pause is measured in test time that only
    // Advance moves.
    DebuggerWindowProxy proxy{ui, shown, &clock};
    board.DumpEveryPoll();
    Load({"loop: inc B1", "jmp loop", "END"});
    debugger.AttachWindow(&proxy);
    debugger.RunProgram();
    for (int tick = 0; tick < 5; ++tick)
        Tick();
    // Work the proxy posted during the ticks runs only here.
    queue.RunPosted();
    EXPECT_EQ(Snapshots(), 5u) << "every dump is taken";
    EXPECT_EQ(shown.listings, 1) << "texts built for the first dump only";
    EXPECT_EQ(shown.redrawsAsked, 1);
    // Each tick runs 200 increments of B1: 5 × 200 = 1000, and 1000 mod 256 = 232 = 0xE8.
    EXPECT_EQ(debugger.RamHistory[1][0], 0xE8) << "B1 after 5 x 200 increments";

    proxy.DrawNextAtOnce(); // the window's pause is over
    // With the pause over, a refresh builds the texts at once, the second build.
    debugger.RefreshDebugView();
    queue.RunPosted();
    EXPECT_EQ(shown.listings, 2);
    // Once the clock has moved on by 40, the dump of the next tick gets its texts built, and no
    // further redraw is asked for.
    clock.Advance(40);
    Tick();
    queue.RunPosted();
    EXPECT_EQ(shown.listings, 3) << "the dump after the pause";
    EXPECT_EQ(shown.redrawsAsked, 1);
}

TEST_F(HostRoadMonitorTest, ARegisterChangeWhileRunningStopsTheBoardAndTheNextDumpShowsIt) {
    struct Case {
        const char* entry;
        const char* answer;
        int address; // first RAM cell written
        std::vector<std::uint8_t> bytes;
    };
    // Each answer uses a different number form: 0x, 0B, 0X, plain decimal and H. counter is B5 at
    // RAM 0xA5, W3 starts at 0xA6, total is W8 at 0xB0 (1000 = 0x03E8), and PC is RAM 0x40 and
    // 0x41.
    const Case cases[] = {
        {"counter", "0x2A", 0xA5, {0x2A}},    {"B5", "0B101", 0xA5, {0x05}},
        {"W3", "0X1234", 0xA6, {0x12, 0x34}}, {"total", "1000", 0xB0, {0x03, 0xE8}},
        {"PC", "H100", 0x40, {0x01, 0x00}},
    };
    for (const Case& c : cases) {
        events.clear();
        // The DEFINE lines go before blink.vok so that counter and total are known names in this
        // program.
        LoadText("DEFINE counter B5\r\nDEFINE total W8\r\n" + ReadExample("blink.vok"));
        debugger.RunProgram();
        Tick();
        ASSERT_EQ(board.State(), BoardState::Running);
        const std::size_t snapshots = Snapshots();

        dialogs.inputs = {c.answer};
        debugger.ChangeRegister(c.entry);
        // The board halts as soon as the change is made, before any tick.
        EXPECT_EQ(board.State(), BoardState::Halted) << c.entry;
        EXPECT_EQ(Tick(), 15) << c.entry;
        ASSERT_EQ(Snapshots(), snapshots + 1) << c.entry;
        for (std::size_t i = 0; i < c.bytes.size(); ++i) {
            const int address = c.address + static_cast<int>(i);
            // Cells below 0xA0 are read from the status bytes (0x40 is StatusBytes[0]), the others
            // from the RAM image (0xA5 is entry 5).
            const std::uint8_t shown =
                address < 0xA0 ? debugger.StatusBytes[static_cast<std::size_t>(address - 0x40)]
                               : debugger.RamImage[static_cast<std::size_t>(address - 0xA0)];
            EXPECT_EQ(shown, c.bytes[i]) << c.entry << " " << i;
        }
    }
    EXPECT_EQ(dialogs.Texts().size(), 5u) << "the five input boxes, no message";
}

TEST_F(HostRoadMonitorTest, AChangedProgramCounterIsWhereTheNextStepRuns) {
    // The program jumps over the gap to 0x100. With PC set there directly, the step runs "high 3"
    // and moves PC on by two to 0x102, and pin 3 shows as bit 3 of port byte 1.
    Load({"jmp there", "org 0x100", "there: high 3", "END"});
    dialogs.inputs = {"H100"};
    debugger.ChangeRegister("PC");
    EXPECT_EQ(Tick(), 15) << "the stop's dump";
    EXPECT_EQ(Pc(), 0x100);
    debugger.StepProgram();
    EXPECT_EQ(Tick(), 15);
    EXPECT_EQ(Pc(), 0x102);
    EXPECT_EQ(debugger.PortLevels[1], 0x08);
}

TEST_F(HostRoadMonitorTest, ReportsNobodyAskedForAreIgnoredAmongTheEvents) {
    LoadText(ReadExample("counter.vok"));
    debugger.RunProgram();
    // Three unrequested reports are put in among the events while the counter runs. The echo
    // lines, snapshot count and PC must still match a run without them.
    board.InjectGarbageReports(3);
    TickUntilQuiet();
    EXPECT_EQ(window.EchoText().substr(0, 20), "Break\r\ntotal: 03E8\r\n");
    EXPECT_EQ(window.echoLines.size(), 12u);
    EXPECT_EQ(Snapshots(), 1u);
    EXPECT_EQ(Pc(), Label("done") + 1);
}

} // namespace
} // namespace voklink::testing
