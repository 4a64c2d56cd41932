// The debugger's run and step buttons, its monitor loop and the register change, step by
// step, against the simulated board: what the host would show.
#include "ScriptedHost.h"

namespace voklink::testing {
namespace {

class HostMonitorTest : public ::testing::Test {
  protected:
    // Every test gets its own harness; the host is built on it, and board refers to the harness's
    // simulated board.
    BoardHarness harness;
    SimulatedBoard& board = harness.board;
    ScriptedHost host{harness};

    // A failing ASSERT only leaves this helper; the calling test goes on unless it checks for a
    // fatal failure.
    void Start(const std::string& text) {
        harness.Assemble(text);
        ASSERT_TRUE(host.StartRun());
    }
    int Label(const std::string& name) {
        // On a missing label the failure is recorded and the value returned is whatever
        // OperandValue last held.
        EXPECT_TRUE(harness.assembler.FindLabel(name)) << name;
        return harness.assembler.OperandValue;
    }
    // The host's copy agrees with the board after a dump.
    void ExpectCopyOfBoard() {
        const BoardMemory& memory = board.Memory();
        EXPECT_EQ(host.Pc(), memory.ProgramCounter());
        // StatusBytes index i mirrors RAM 0x40 + i, so index 2 is 0x42, the stack pointer cell,
        // and indexes 3 and 4 are RAM 0x43 and 0x44.
        EXPECT_EQ(host.StatusBytes[2], memory.StackPointer());
        EXPECT_EQ(host.StatusBytes[3], memory.Ram(0x43));
        EXPECT_EQ(host.StatusBytes[4], memory.Ram(0x44));
        // RamImage index i mirrors RAM 0xA0 + i for 84 cells, 0xA0 to 0xF3; the ASSERT stops at
        // the first cell that differs and names its index.
        for (int i = 0; i < 84; ++i)
            ASSERT_EQ(host.RamImage[static_cast<std::size_t>(i)],
                      memory.Ram(static_cast<std::uint8_t>(0xA0 + i)))
                << i;
    }
};

// The fifteen event codes of one dump in the order they must arrive; a Tick that brings a full
// dump returns 15.
const std::vector<std::uint8_t> kDumpCodes = {0x80, 0x87, 0x8E, 0x95, 0x9C, 0xA3, 0xAA, 0xB1,
                                              0xB8, 0xBF, 0xC6, 0xCD, 0xC0, 0x85, 0x86};

std::vector<std::uint8_t> Codes(const std::vector<BoardReport>& events) {
    std::vector<std::uint8_t> codes;
    for (const auto& event : events)
        codes.push_back(event[0]);
    return codes;
}

TEST_F(HostMonitorTest, AStepBringsOneDumpInOneTickAndAHaltedBoardSendsNothingMore) {
    Start(SourceFromLines({"high 13", "mov W3, 0x1234", "SC", "END"}));
    host.StepButton();
    EXPECT_TRUE(host.timerRunning);
    EXPECT_EQ(host.Tick(), 15);
    EXPECT_EQ(Codes(host.handled), kDumpCodes);
    ASSERT_EQ(host.statusSnapshots.size(), 1u);
    // high 13 is two bytes long, so one step leaves the program counter at 2.
    EXPECT_EQ(host.Pc(), 2);
    EXPECT_EQ(host.PortLevels[2], 0x20) << "pin 13";
    EXPECT_EQ(host.PortLevels[0], 0x04) << "pin 13 again where the byte view takes it";
    EXPECT_EQ(host.PortMarks[2], 0x20);
    ExpectCopyOfBoard();

    // After a step the board halts: three ticks bring no events and the program counter stays at
    // 2.
    for (int tick = 0; tick < 3; ++tick)
        EXPECT_EQ(host.Tick(), 0) << "halted: the ticks find nothing";
    EXPECT_EQ(board.Memory().ProgramCounter(), 2);

    host.StepButton();
    EXPECT_EQ(host.Tick(), 15) << "the next step reopens the link and dumps again";
    EXPECT_EQ(host.PortMarks[2], 0x00) << "the mark is gone with the dump that showed it";
    // Word register n sits at RAM 0xA0 + 2n, high byte first, so W3 is RamImage 6 and 7.
    EXPECT_EQ(host.RamImage[6], 0x12);
    EXPECT_EQ(host.RamImage[7], 0x34);
    host.StepButton();
    EXPECT_EQ(host.Tick(), 15);
    // StatusBytes 3 is RAM 0x43; this step ran SC, and the set carry shows in bit 0.
    EXPECT_EQ(host.StatusBytes[3] & 1, 1) << "C in bit 0";
    EXPECT_EQ(host.statusSnapshots.size(), 3u);
    ExpectCopyOfBoard();
}

TEST_F(HostMonitorTest, TheCounterRunsToItsBreakWithItsLinesNewestFirst) {
    Start(ReadExample("counter.vok"));
    host.RunButton();
    host.TickUntilQuiet();

    // The host's echo puts each new line in front, so the break's line, produced last, comes first
    // and the counts run from 10 down to 1.
    std::string expected = "Break\r\ntotal: 03E8\r\n";
    for (int count = 10; count >= 1; --count)
        expected += "counter: " + Hex2(count) + "\r\n";
    EXPECT_EQ(host.echo, expected);
    EXPECT_EQ(board.State(), BoardState::Halted) << "the host's step acknowledged the break";
    ASSERT_EQ(host.statusSnapshots.size(), 1u);
    // The break is one byte, and the dump shows the program counter already past it.
    EXPECT_EQ(host.Pc(), Label("done") + 1) << "the dump shows the state at the break";
    EXPECT_EQ(host.RamImage[5], 10) << "counter";
    // W8 is RAM 0xB0 and 0xB1, high byte first: 0x03 << 8 | 0xE8 = 1000.
    EXPECT_EQ(host.RamImage[16] << 8 | host.RamImage[17], 1000) << "total, W8";
    ExpectCopyOfBoard();

    host.StepButton();
    host.TickUntilQuiet();
    // The step from done + 1 lands on start, so after its break the program leads back there.
    EXPECT_EQ(host.Pc(), Label("start")) << "the user's step goes on after the break";
    host.RunButton();
    host.TickUntilQuiet();
    // The first 20 characters are the two newest lines, 7 for the break and 13 for the total, put
    // in front by the second run.
    EXPECT_EQ(host.echo.substr(0, 20), "Break\r\ntotal: 03E8\r\n") << "and runs it once more";
}

TEST_F(HostMonitorTest, EveryOutputEventMakesItsLineInEachNumberBase) {
    const std::string program = SourceFromLines({
        "DEFINE counter B5",
        "        mov counter, 0x2A",
        "        debug counter",
        "        mov W3, 0x1234",
        "        debug W3",
        "        usbsend W3",
        "divider: div W3, 0",
        "        netadr 1",
        "        mov W4, 0x0210",
        "        mov W5, 0x2030",
        "        netput W4, W5",
        "        mov W4, 0x0110",
        "        netput W4, W5",
        "        echo text",
        "        break",
        "text:   string \"abc\"",
        "END",
    });
    struct Case {
        int base;
        const char* byteText;
        const char* wordText;
    };
    // Only the debug lines change with the base: 1 shows hex, 2 decimal (0x2A is 42, 0x1234 is
    // 4660) and 3 binary in groups of four bits; the other lines are the same in every base.
    const Case cases[] = {
        {1, "counter: 2A", "W 3: 1234"},
        {2, "counter: 42", "W 3: 4660"},
        {3, "counter: 0010 1010", "W 3: 0001 0010 0011 0100"},
    };
    for (const Case& c : cases) {
        // A fresh harness and host for each base, since NumberBase is set before the run and the
        // echo would otherwise still hold the earlier run's lines.
        BoardHarness fresh;
        ScriptedHost freshHost{fresh};
        fresh.Assemble(program);
        ASSERT_TRUE(freshHost.StartRun());
        freshHost.NumberBase = c.base;
        freshHost.RunButton();
        freshHost.TickUntilQuiet();
        ASSERT_TRUE(fresh.assembler.FindLabel("divider"));
        const std::string divider = Hex4(fresh.assembler.OperandValue);
        // Newest first: the string's line, a single NET line because the second netput makes none,
        // the division by zero with the address of its div, the usbsend, then the two debug lines.
        const std::string expected = std::string("Break\r\nabc\r\nNET:01>02 | 10 2030\r\n") +
                                     "divide error " + divider + "\r\nuser def:1234\r\n" +
                                     c.wordText + "\r\n" + c.byteText + "\r\n";
        EXPECT_EQ(freshHost.echo, expected) << c.base;
        EXPECT_EQ(fresh.board.State(), BoardState::Halted);
    }
}

TEST_F(HostMonitorTest, AFaultStopsTheProgramWithItsBytesAndADump) {
    struct Case {
        std::vector<std::string> lines;
        const char* line;
        int pc;
        int stackPointer;
    };
    // Bytes 0x41 0x42 after the three-byte mov stop the program at 3; endless recursion fails at 0
    // with the stack pointer at 0xF0; a pop as the first instruction fails at 0 with the stack
    // pointer at 0xE0.
    const Case cases[] = {
        {{"mov B1, 1", "db 0x41, 0x42", "END"}, "unknown command 4142", 3, 0xE0},
        {{"deeper: call deeper", "END"}, "unknown command C000", 0, 0xF0},
        {{"pop W1", "END"}, "unknown command 60E1", 0, 0xE0},
    };
    for (const Case& c : cases) {
        BoardHarness fresh;
        ScriptedHost freshHost{fresh};
        fresh.Assemble(SourceFromLines(c.lines));
        ASSERT_TRUE(freshHost.StartRun());
        freshHost.RunButton();
        freshHost.TickUntilQuiet();
        EXPECT_EQ(freshHost.echo, std::string(c.line) + "\r\n") << c.line;
        ASSERT_EQ(freshHost.statusSnapshots.size(), 1u) << c.line;
        EXPECT_EQ(freshHost.Pc(), c.pc) << c.line;
        EXPECT_EQ(freshHost.StatusBytes[2], c.stackPointer) << c.line;
        EXPECT_EQ(fresh.board.State(), BoardState::Halted) << c.line;
        // A fault brings one dump and halts the board, so the next tick finds nothing.
        EXPECT_EQ(freshHost.Tick(), 0) << c.line;
    }
}

TEST_F(HostMonitorTest, ARegisterChangeStopsTheBoardAndTheNextDumpShowsIt) {
    struct Case {
        const char* entry;
        const char* answer;
        int address; // first RAM cell written
        std::vector<std::uint8_t> bytes;
    };
    // Each answer form is read: 0x and 0X hex, 0B binary (0B101 is 5), plain decimal and an H
    // prefix for hex; counter and total are the names given to B5 and W8 below, and PC writes the
    // two cells from 0x40.
    const Case cases[] = {
        {"counter", "0x2A", 0xA5, {0x2A}},    {"B5", "0B101", 0xA5, {0x05}},
        {"W3", "0X1234", 0xA6, {0x12, 0x34}}, {"total", "1000", 0xB0, {0x03, 0xE8}},
        {"PC", "H100", 0x40, {0x01, 0x00}},
    };
    for (const Case& c : cases) {
        BoardHarness fresh;
        ScriptedHost freshHost{fresh};
        fresh.Assemble(ReadExample("blink.vok"));
        fresh.assembler.ByteSymbols[5] = "counter";
        fresh.assembler.WordSymbols[8] = "total";
        ASSERT_TRUE(freshHost.StartRun());
        freshHost.RunButton();
        // One tick, so the board is running and has sent its first dump before the change.
        freshHost.Tick();
        ASSERT_EQ(fresh.board.State(), BoardState::Running);
        const std::size_t snapshots = freshHost.statusSnapshots.size();

        freshHost.ChangeRegister(c.entry, c.answer);
        EXPECT_TRUE(fresh.dialogs.shown.empty()) << c.entry;
        EXPECT_EQ(fresh.board.State(), BoardState::Halted) << c.entry;
        // The change halts the board, and the next tick brings a whole dump showing the new value.
        EXPECT_EQ(freshHost.Tick(), 15) << c.entry;
        ASSERT_EQ(freshHost.statusSnapshots.size(), snapshots + 1) << c.entry;
        for (std::size_t i = 0; i < c.bytes.size(); ++i) {
            const int address = c.address + static_cast<int>(i);
            // Cells below 0xA0 appear in StatusBytes from 0x40, the others in RamImage from 0xA0.
            const std::uint8_t shown =
                address < 0xA0 ? freshHost.StatusBytes[static_cast<std::size_t>(address - 0x40)]
                               : freshHost.RamImage[static_cast<std::size_t>(address - 0xA0)];
            EXPECT_EQ(shown, c.bytes[i]) << c.entry << " " << i;
        }
    }
}

// The debugger follows a running program: a quiet one dumps at every poll, a busy one at
// least every few, and none of its own events is lost.
TEST_F(HostMonitorTest, ARunningProgramIsShownAsItRuns) {
    Start(ReadExample("blink.vok"));
    host.RunButton();
    for (int tick = 1; tick <= 6; ++tick) {
        // A poll of a quiet program brings exactly one dump, so the snapshot count equals the tick
        // number.
        EXPECT_EQ(host.Tick(), 15) << tick;
        EXPECT_EQ(host.statusSnapshots.size(), static_cast<std::size_t>(tick));
        EXPECT_EQ(host.PortLevels[1], tick % 2) << "the LED";
        EXPECT_EQ(host.PortMarks[1], 0x01) << "changed since the last dump";
        EXPECT_EQ(host.RamImage[2], tick) << "blinks";
    }
    EXPECT_EQ(host.echo, "");

    BoardHarness busy;
    ScriptedHost busyHost{busy};
    busy.Assemble(SourceFromLines({"clr B1", "loop: debug B1", "inc B1", "jmp loop", "END"}));
    ASSERT_TRUE(busyHost.StartRun());
    busyHost.RunButton();
    // The busy loop fills every tick with 15 events; the check below asks for at least one dump
    // per kSlicesPerDump + 2 of the 64 ticks.
    for (int tick = 0; tick < 64; ++tick)
        EXPECT_EQ(busyHost.Tick(), 15) << "every tick is filled";
    EXPECT_GE(busyHost.statusSnapshots.size(), 64u / (SimulatedBoard::kSlicesPerDump + 2));
    std::string expected;
    const int counts = static_cast<int>(EventsWithCode(busyHost.handled, EventByteOut).size());
    // The echo is newest first, so the expected lines count down from the last value shown to 0,
    // the first value after clr B1.
    for (int count = counts - 1; count >= 0; --count)
        expected += "B 1: " + Hex2(count) + "\r\n";
    EXPECT_EQ(busyHost.echo, expected) << "every count in order";
    // More than 480 of the 960 events must be the loop's own outputs.
    EXPECT_GT(counts, 64 * 15 / 2);
}

TEST_F(HostMonitorTest, AChangedProgramCounterIsWhereTheNextStepRuns) {
    Start(SourceFromLines({"jmp there", "org 0x100", "there: high 3", "END"}));
    // Changed before any step: the stop's dump shows 0x100, and the step runs high 3 there, a
    // two-byte instruction that leaves the counter at 0x102.
    host.ChangeRegister("PC", "H100");
    EXPECT_EQ(host.Tick(), 15) << "the stop's dump";
    EXPECT_EQ(host.Pc(), 0x100);
    host.StepButton();
    EXPECT_EQ(host.Tick(), 15);
    EXPECT_EQ(host.Pc(), 0x102);
    EXPECT_EQ(host.PortLevels[1], 0x08);
}

TEST_F(HostMonitorTest, RejectedChangesSendNothing) {
    Start(ReadExample("blink.vok"));
    host.RunButton();
    host.Tick();
    // Four rejected entries give three dialogs, for an empty name, an unknown name and an answer
    // that is no number; the empty answer is refused with none.
    host.ChangeRegister("", "1");
    host.ChangeRegister("nothing", "1");
    host.ChangeRegister("B5", "abc");
    host.ChangeRegister("B5", "");
    EXPECT_EQ(harness.dialogs.Texts(),
              (std::vector<std::string>{"No variable to change", "Variable not exists",
                                        "abc not valid"}));
    // The board was not halted and has nothing pending, so none of the changes reached it.
    EXPECT_EQ(board.State(), BoardState::Running);
    EXPECT_EQ(board.PendingEvents(), 0u);
}

TEST_F(HostMonitorTest, ReportsNobodyAskedForAreIgnoredAmongTheEvents) {
    Start(ReadExample("counter.vok"));
    host.RunButton();
    // Three reports the host did not ask for sit among the events; the echo and the single dump
    // come out as they would without them.
    board.InjectGarbageReports(3);
    host.TickUntilQuiet();
    EXPECT_EQ(host.echo.substr(0, 20), "Break\r\ntotal: 03E8\r\n");
    EXPECT_EQ(host.statusSnapshots.size(), 1u);
}

} // namespace
} // namespace voklink::testing
