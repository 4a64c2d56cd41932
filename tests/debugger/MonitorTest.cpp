// The monitor loop: a poll per tick, up to fifteen debug events, dumps into the debugger state
// and output lines into the echo box.
#include "DebuggerFixture.h"

#include "link/Protocol.h"

namespace voklink::testing {
namespace {

using MonitorScriptedTest = ScriptedBoardTest;
using MonitorOnBoardTest = SimulatedBoardTest;

// Short names for the bases used in the case table below.
constexpr OutputBase kHex = OutputBase::Hexadecimal;
constexpr OutputBase kDec = OutputBase::Decimal;
constexpr OutputBase kBin = OutputBase::Binary;

TEST_F(MonitorScriptedTest, EachOutputEventMakesItsLine) {
    // The DEFINEs name B5 and W4, so those registers print by name and all others as "B n" or "W
    // n".
    debugger.KeepProgram(Defining({"DEFINE counter B5", "DEFINE total W4"}));
    struct Case {
        std::vector<std::uint8_t> event;
        OutputBase numberBase;
        const char* line; // "" when the event makes none
    };
    // Byte events carry the register and its value. Word events carry the register, then the low
    // byte and the high byte, so 0x34, 0x12 is 0x1234. Text stops at a zero byte and passes other
    // bytes unchanged. Binary output groups four digits. A NET event whose last byte is 1 adds "
    // OK", and one whose first two bytes are equal makes no line. Codes 0x08, 0x40, 0x7F, 0xFF and
    // 0xCE (one past the last RAM dump code 0xCD) make no line.
    const Case cases[] = {
        {{0x01, 5, 0x2A}, kHex, "counter: 2A"},
        {{0x01, 5, 0x2A}, kDec, "counter: 42"},
        {{0x01, 5, 0x2A}, kBin, "counter: 0010 1010"},
        {{0x01, 6, 0xFF}, kDec, "B 6: 255"},
        {{0x01, 32, 0x07}, kHex, "B 32: 07"},
        {{0x01, 200, 0x07}, kHex, "B 200: 07"},
        {{0x02, 3, 0x34, 0x12}, kHex, "W 3: 1234"},
        {{0x02, 3, 0x34, 0x12}, kDec, "W 3: 4660"},
        {{0x02, 3, 0x34, 0x12}, kBin, "W 3: 0001 0010 0011 0100"},
        {{0x02, 4, 0xFF, 0xFF}, kDec, "total: 65535"},
        {{0x02, 17, 0x00, 0x80}, kDec, "W 17: 32768"},
        {{0x03, 'a', 'b', 'c', 0, 'x'}, kHex, "abc"},
        {{0x03, 'a', 'b', 'c', 'd', 'e', 'f', 'g'}, kHex, "abcdefg"},
        {{0x03, 0xE4, 0xFC}, kHex, "\xE4\xFC"},
        {{0x03, 0, 'x'}, kHex, ""},
        {{0x04, 0x12, 0x34}, kHex, "unknown command 1234"},
        {{0x05, 0x01, 0x2F}, kDec, "divide error 012F"},
        {{0x06, 0xAB, 0xCD}, kBin, "user def:ABCD"},
        {{0x07, 0x01, 0x02, 0x10, 0x20, 0x30, 0x01}, kHex, "NET:01>02 | 10 2030 OK"},
        {{0x07, 0x01, 0x02, 0x10, 0x20, 0x30, 0x00}, kHex, "NET:01>02 | 10 2030"},
        {{0x07, 0x05, 0x05, 0x10, 0x20, 0x30, 0x01}, kHex, ""},
        {{0x08, 1, 2, 3}, kHex, ""},
        {{0x40, 1, 2, 3}, kHex, ""},
        {{0x7F, 1, 2, 3}, kHex, ""},
        {{0xCE, 1, 2, 3}, kHex, ""},
        {{0xFF, 1, 2, 3}, kHex, ""},
    };
    for (const Case& c : cases) {
        window.echoLines.clear();
        debugger.NumberBase = c.numberBase;
        Answer(c.event);
        // Every event counts as handled, whether it is ignored or not.
        EXPECT_TRUE(debugger.HandleDebugEvent());
        const std::vector<std::string> expected =
            *c.line == '\0' ? std::vector<std::string>{} : std::vector<std::string>{c.line};
        EXPECT_EQ(window.echoLines, expected)
            << c.line << " base " << static_cast<int>(c.numberBase);
    }
    // None of these events is a dump, so the state stays all zero.
    EXPECT_EQ(debugger.StatusBytes, (std::array<std::uint8_t, 8>{}));
    EXPECT_EQ(debugger.RamImage, (std::array<std::uint8_t, 128>{}))
        << "ignored codes change nothing";
}

TEST_F(MonitorScriptedTest, AChangedNumberBaseShowsInTheNextLineOnly) {
    // Two equal events are queued. The first prints 0x10 in hex as "10"; the second, after the
    // switch, prints "16".
    Answer({0x01, 1, 0x10});
    Answer({0x01, 1, 0x10});
    debugger.HandleDebugEvent();
    debugger.ChooseNumberBase(OutputBase::Decimal);
    debugger.HandleDebugEvent();
    EXPECT_EQ(window.echoLines, (std::vector<std::string>{"B 1: 10", "B 1: 16"}));
    EXPECT_EQ(window.shows, 0) << "a number base redraws nothing";
}

TEST_F(MonitorScriptedTest, DumpEventsFillTheStateAndTheMarksCloseTheSnapshot) {
    // 0x80 + 77 writes its seven bytes to entries 77 to 83, leaving 76 and 84 as they were. 0xC0
    // fills status bytes 0 to 6, and 0x85 fills the port levels.
    Answer({0x80 + 77, 1, 2, 3, 4, 5, 6, 7});
    Answer({0x80, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16});
    Answer({0xC0, 0x00, 0x02, 0xE1, 0x04, 0x55, 0x66, 0x77});
    Answer({0x85, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6});
    Assemble({"inc B1", "inc B2", "END"});
    debugger.KeepProgram(program);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(debugger.HandleDebugEvent());
    EXPECT_EQ(debugger.RamImage[76], 0);
    EXPECT_EQ(debugger.RamImage[77], 1);
    EXPECT_EQ(debugger.RamImage[83], 7);
    EXPECT_EQ(debugger.RamImage[84], 0);
    EXPECT_EQ(debugger.RamImage[0], 0x10);
    EXPECT_EQ(debugger.RamImage[6], 0x16);
    EXPECT_EQ(debugger.StatusBytes,
              (std::array<std::uint8_t, 8>{0, 2, 0xE1, 4, 0x55, 0x66, 0x77, 0}));
    EXPECT_EQ(debugger.PortLevels,
              (std::array<std::uint8_t, 8>{0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0}))
        << "0x85 is the port levels, not RAM from entry 5";
    EXPECT_EQ(debugger.RamImage[5], 0x15);
    EXPECT_EQ(debugger.StatusHistory[1][0], 0) << "no snapshot before the marks";
    EXPECT_EQ(window.shows, 0);

    // The 0x86 event sets the port marks, then takes the snapshot: it writes the current values
    // into index 0 of each history and redraws once.
    Answer({0x86, 0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6});
    ASSERT_TRUE(debugger.HandleDebugEvent());
    EXPECT_EQ(debugger.PortMarks[6], 0xB6);
    EXPECT_EQ(debugger.RamImage[6], 0x16) << "0x86 is the port marks, not RAM from entry 6";
    EXPECT_EQ(debugger.StatusHistory[1][0], 2);
    EXPECT_EQ(debugger.MarkHistory[2][0], 0xB2);
    EXPECT_EQ(debugger.LevelHistory[3][0], 0xA3);
    EXPECT_EQ(debugger.RamHistory[0][0], 0x10);
    EXPECT_EQ(window.shows, 1) << "the snapshot redraws the window";
    // PC 0x0002 from the status event selects the second line.
    EXPECT_EQ(window.SelectedListing(), "inc B2\r\n");
    // Entry 79 got 3 from the first event: 77 took 1, 78 took 2 and 79 took 3.
    EXPECT_EQ(window.stk.substr(0, 5), " 03\r\n") << "RAM 0xEF is entry 79";
    EXPECT_TRUE(window.echoLines.empty());
}

TEST_F(MonitorScriptedTest, ABreakIsAnsweredWithAStepAndRedraws) {
    // Event 0x00 is the break. It is answered with exactly one all-zero step command, a Break line
    // and one redraw.
    Answer({0x00});
    ASSERT_TRUE(debugger.HandleDebugEvent());
    const auto commands = Commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0], (Command{CmdStep, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(window.echoLines, (std::vector<std::string>{"Break"}));
    EXPECT_EQ(window.shows, 1);
}

TEST_F(MonitorScriptedTest, ATickHandlesFifteenEventsAndLeavesTheSixteenthForTheNext) {
    // Sixteen byte events are queued, with values 1 to 16.
    for (int i = 1; i <= 16; ++i)
        Answer({0x01, 1, static_cast<std::uint8_t>(i)});
    // One poll, then at most fifteen reads, so the last line shows the fifteenth value, 0x0F.
    debugger.MonitorTick();
    EXPECT_EQ(window.echoLines.size(), 15u);
    EXPECT_EQ(window.echoLines.back(), "B 1: 0F");
    EXPECT_EQ(backend.reads.size(), 15u) << "no sixteenth read in the first tick";

    // The second tick polls again and reads the sixteenth value, 0x10; EchoText shows it above 0F.
    debugger.MonitorTick();
    EXPECT_EQ(window.echoLines.size(), 16u);
    EXPECT_EQ(window.echoLines.back(), "B 1: 10");
    EXPECT_EQ(window.EchoText().substr(0, 18), "B 1: 10\r\nB 1: 0F\r\n") << "the newest on top";
    const auto commands = Commands();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0], (Command{CmdPoll, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(commands[1], (Command{CmdPoll, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(MonitorScriptedTest, APollWithoutAReportEndsTheTickAndTheNextTickFindsTheBoardAgain) {
    // Only one event is queued, so the tick's second read gets nothing and ends the tick with the
    // link closed.
    Answer({0x01, 1, 1});
    debugger.MonitorTick();
    EXPECT_FALSE(link.DeviceFound()) << "the read that got nothing closed the link";
    Answer({0x01, 1, 2});
    debugger.MonitorTick();
    EXPECT_EQ(window.echoLines, (std::vector<std::string>{"B 1: 01", "B 1: 02"}));
    EXPECT_TRUE(dialogs.shown.empty()) << "a poll that gets nothing is not reported";
    // There is one open per tick: the second tick finds the board again.
    EXPECT_EQ(backend.openAttempts.size(), 2u);
}

TEST_F(MonitorOnBoardTest, AStepBringsOneCompleteDumpAndOneSnapshot) {
    Load({"inc B1", "inc B1", "debug B1", "END"});
    debugger.StepProgram();
    EXPECT_EQ(window.monitorRunning, true);
    // One tick reads the step's whole fifteen-event dump. StatusHistory[1] is the low program
    // counter byte, 2 after one step; its index 1 stays 0 because no older snapshot exists.
    debugger.MonitorTick();
    EXPECT_EQ(debugger.StatusHistory[1][0], 2);
    EXPECT_EQ(debugger.StatusHistory[1][1], 0) << "exactly one snapshot";
    EXPECT_EQ(debugger.RamHistory[1][0], 1);
    EXPECT_EQ(window.SelectedListing(), "inc B1\r\n");
    // "inc B1\r\n" is eight characters, so the second line starts at offset 8.
    EXPECT_EQ(window.selectionStart, 8) << "the second line";

    debugger.StepProgram();
    debugger.MonitorTick();
    // The third step runs debug B1, whose output joins the dump's events. That makes sixteen, so
    // one more tick is needed to finish the dump.
    debugger.StepProgram();
    debugger.MonitorTick();
    debugger.MonitorTick();
    EXPECT_EQ(window.echoLines, (std::vector<std::string>{"B 1: 02"}));
    // After three steps the low PC byte is 6. Index 2 is the first step's snapshot, still 2.
    EXPECT_EQ(debugger.StatusHistory[1][0], 6);
    EXPECT_EQ(debugger.StatusHistory[1][2], 2);
}

TEST_F(MonitorOnBoardTest, TheCounterExampleRunsToItsBreakWithItsOutputNewestOnTop) {
    // The loop adds 100 to total three times, so total prints 012C (300) and counter counts 01 to
    // 03; the echo box lists them newest on top.
    Load({"DEFINE counter B5", "DEFINE total W8", "start: clr counter", "mov total, 0",
          "next: inc counter", "debug counter", "add total, 100", "cmp counter, 3", "jnz next",
          "debug total", "break", "jmp start", "END"});
    debugger.RunProgram();
    EXPECT_TRUE(window.monitorRunning);
    CountEvents();
    TickUntilQuiet();
    EXPECT_EQ(window.EchoText(), "Break\r\ntotal: 012C\r\ncounter: 03\r\ncounter: 02\r\n"
                                 "counter: 01\r\n");
    EXPECT_EQ(board.State(), BoardState::Halted) << "the break was answered with a step";
    // The step that answers the break leaves the board halted with "jmp start" next.
    EXPECT_EQ(window.SelectedListing(), "jmp start\r\n") << "the board stops after its break";
}

} // namespace
} // namespace voklink::testing
