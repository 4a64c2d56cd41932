// The debugger window's commands: run, step, the views and number bases, and the change of a
// register or the program counter.
#include "DebuggerFixture.h"

#include "link/Protocol.h"

namespace voklink::testing {
namespace {

using WindowCommandsTest = ScriptedBoardTest;
using WindowCommandsOnBoardTest = SimulatedBoardTest;

// Each RunProgram call sends one CmdRun and reads one reply. The first read waits up to 1000 ms,
// and the monitor is left running afterwards.
TEST_F(WindowCommandsTest, RunSendsRunAndWaitsForOneReportEachClick) {
    // One reply byte is queued for each click. The answers list is empty at the end, which shows
    // that each click read exactly one reply and no more.
    Answer({0x40});
    Answer({0x40});
    debugger.RunProgram();
    debugger.RunProgram();
    const auto commands = Commands();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0], (Command{CmdRun, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(commands[1], (Command{CmdRun, 0, 0, 0, 0, 0, 0, 0}));
    ASSERT_EQ(backend.reads.size(), 2u);
    EXPECT_EQ(backend.reads[0].timeoutMs, 1000);
    EXPECT_TRUE(window.monitorRunning);
    EXPECT_TRUE(backend.answers.empty());
}

// A step sends only CmdStep and reads no reply. Around it the monitor is stopped once and the
// window is redrawn once, and the monitor runs again at the end.
TEST_F(WindowCommandsTest, StepStopsTheTimerSendsStepRedrawsAndStartsTheTimer) {
    Assemble({"inc B1", "END"});
    debugger.StepProgram();
    const auto commands = Commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0], (Command{CmdStep, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(backend.reads.empty()) << "no reply is read";
    EXPECT_EQ(window.monitorStops, 1);
    EXPECT_EQ(window.shows, 1);
    EXPECT_TRUE(window.monitorRunning);
}

// Each view choice stores the view in ViewMode, puts that view's header in the window and redraws.
// The show count therefore rises by one per pass and equals the view's number, e.g. 3 after the
// third view.
TEST_F(WindowCommandsTest, TheViewOptionsSetTheViewAndRedraw) {
    Assemble({"inc B1", "END"});
    // The views keep the numbers of their options, 1 to 5.
    for (int number = 1; number <= 5; ++number) {
        const auto view = static_cast<RegisterView>(number);
        debugger.ChooseRegisterView(view);
        EXPECT_EQ(debugger.ViewMode, view);
        EXPECT_EQ(window.header, Debugger::RegisterViewHeader(view));
        EXPECT_EQ(window.shows, number);
    }
    EXPECT_TRUE(backend.written.empty()) << "nothing talks to the board";
}

// One row of the change table. chosen is what ChangeRegister gets, answer is what the input box
// returns, sent holds the commands expected on the wire, and messages holds the texts of the boxes
// that are not input boxes.
struct ChangeCase {
    const char* name;
    const char* chosen;
    const char* answer;
    std::vector<Command> sent;
    std::vector<std::string> messages;
};

// The expected addresses follow one pattern. Bn sits at 0xA0+n, and Wn sends its high byte to
// 0xA0+2n and its low byte to 0xA1+2n. For example, W3 = 0x1234 writes 0x12 to 0xA6 and 0x34 to
// 0xA7, and total (W8) starts at 0xB0. The answers H100, 0X1234, 0B101 and h0102 show hex and
// binary prefixes in either case.
TEST_F(WindowCommandsTest, AChangeWritesTheRegisterOrTheProgramCounterThenStops) {
    debugger.KeepProgram(Defining({"DEFINE counter B5", "DEFINE total W8",
                                   "DEFINE W B7", // a byte register the word test cannot convert
                                   "DEFINE B3 W9"})); // a word register named like a byte register
    // Drops any boxes shown while the program was kept, so each case counts only its own boxes.
    dialogs.shown.clear();
    // Every accepted change ends with this stop; a refused or cancelled change sends nothing at
    // all.
    const Command stop{CmdStop, 0, 0, 0, 0, 0, 0, 0};
    const ChangeCase cases[] = {
        {"program counter",
         "PC",
         "H100",
         {{CmdWriteRam, 0x40, 0, 0x01}, {CmdWriteRam, 0x41, 0, 0x00}, stop},
         {}},
        {"word register",
         "W3",
         "0X1234",
         {{CmdWriteRam, 0xA6, 0, 0x12}, {CmdWriteRam, 0xA7, 0, 0x34}, stop},
         {}},
        {"high word register",
         "W31",
         "65535",
         {{CmdWriteRam, 0xDE, 0, 0xFF}, {CmdWriteRam, 0xDF, 0, 0xFF}, stop},
         {}},
        {"byte register", "B5", "0B101", {{CmdWriteRam, 0xA5, 0, 0x05}, stop}, {}},
        {"byte by name", "counter", "255", {{CmdWriteRam, 0xA5, 0, 0xFF}, stop}, {}},
        {"word by name",
         "total",
         "h0102",
         {{CmdWriteRam, 0xB0, 0, 0x01}, {CmdWriteRam, 0xB1, 0, 0x02}, stop},
         {}},
        {"byte named W", "W", "9", {{CmdWriteRam, 0xA7, 0, 0x09}, stop}, {}},
        {"word named like a byte",
         "B3",
         "1",
         {{CmdWriteRam, 0xB2, 0, 0x00}, {CmdWriteRam, 0xB3, 0, 0x01}, stop},
         {}},
        {"not a number", "B5", "abc", {}, {"abc not valid"}},
        {"beyond a word", "W3", "65536", {}, {"65536 not valid"}},
        {"beyond a byte", "B5", "256", {}, {"256 not valid"}},
        {"cancelled", "B5", "", {}, {}},
        {"no name", "", "1", {}, {"No variable to change"}},
        {"unknown name", "nothing", "1", {}, {"Variable not exists"}},
        {"byte register out of range",
         "B40",
         "1",
         {},
         {"value is out of range :B40", "Variable not exists"}},
    };
    for (const ChangeCase& c : cases) {
        // The writes, answers and boxes are reset so that each case is judged alone.
        backend.written.clear();
        backend.answers.clear();
        dialogs.shown.clear();
        dialogs.inputs = {c.answer};
        // One reply is queued for every command but the last, echoing each write's value field.
        // For the PC case the replies are 0x01 and 0x00, and the trailing stop reads none.
        for (std::size_t i = 0; i + 1 < c.sent.size(); ++i)
            Answer({c.sent[i][3]});
        debugger.ChangeRegister(c.chosen);

        EXPECT_EQ(Commands(), c.sent) << c.name;
        // Input boxes are skipped, so messages holds only the warnings. For example, "beyond a
        // byte" yields just "256 not valid".
        std::vector<std::string> messages;
        for (const ShownBox& box : dialogs.shown)
            if (!box.input)
                messages.push_back(box.text);
        EXPECT_EQ(messages, c.messages) << c.name;
    }
}

// An empty answer cancels the change. The box still shows the register's name, the title and the
// position 500, 700, and nothing reaches the board.
TEST_F(WindowCommandsTest, TheInputBoxAsksForTheChosenRegisterAtItsPlace) {
    dialogs.inputs = {""};
    debugger.ChangeRegister("W3");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].input);
    EXPECT_EQ(dialogs.shown[0].text, "Register W3 new value ");
    EXPECT_EQ(dialogs.shown[0].title, "Change register");
    EXPECT_EQ(dialogs.shown[0].defaultAnswer, "");
    EXPECT_EQ(dialogs.shown[0].x, 500);
    EXPECT_EQ(dialogs.shown[0].y, 700);
    EXPECT_TRUE(backend.written.empty());
}

// The defined name is written in the source's single-byte spelling, 0xE4, and the box shows it as
// ä. A non-Latin answer comes back unchanged inside the "not valid" message.
TEST_F(WindowCommandsTest, NamesAndAnswersReachTheBoxesAsTheUserWroteThem) {
    debugger.KeepProgram(Defining({"DEFINE Z\xE4hler B5"})); // as the source file spells it
    dialogs.inputs = {"пять"};
    debugger.ChangeRegister("Z\xE4hler");
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].text, "Register Zähler new value ");
    EXPECT_EQ(dialogs.shown[1].text, "пять not valid");
    EXPECT_TRUE(backend.written.empty());
}

// A defined name PC takes the place of the program counter. The writes go to W2 at 0xA4 and 0xA5,
// not to 0x40 and 0x41.
TEST_F(WindowCommandsTest, AWordRegisterNamedPcIsChangedAsThatRegister) {
    debugger.KeepProgram(Defining({"DEFINE PC W2"}));
    dialogs.inputs = {"0x0A0B"};
    Answer({0x0A});
    Answer({0x0B});
    debugger.ChangeRegister("PC");
    const auto commands = Commands();
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0], (Command{CmdWriteRam, 0xA4, 0, 0x0A}));
    EXPECT_EQ(commands[1], (Command{CmdWriteRam, 0xA5, 0, 0x0B}));
}

// Eleven digits overflow 32 bits. This is reported before any byte range check, as the second box
// after the input box, and nothing is written.
TEST_F(WindowCommandsTest, DigitsBeyondThirtyTwoBitsSendNothing) {
    dialogs.inputs = {"99999999999"};
    debugger.ChangeRegister("B5");
    EXPECT_TRUE(backend.written.empty());
    const auto texts = dialogs.Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1], "number too large for 32 bits :99999999999");
}

// On the simulated board the change lands in RAM at 0xA5 and leaves the board halted. The history
// holds the new value only after a step and a monitor tick deliver the dump that the stop queued.
TEST_F(WindowCommandsOnBoardTest, AChangedRegisterShowsAfterTheStopsDump) {
    Load({"inc B1", "END"});
    dialogs.inputs = {"0x42"};
    debugger.ChangeRegister("B5");
    EXPECT_EQ(board.Memory().Ram(0xA5), 0x42);
    EXPECT_EQ(board.State(), BoardState::Halted);
    debugger.StepProgram(); // the dump the stop queued arrives with the next tick
    debugger.MonitorTick();
    EXPECT_EQ(debugger.RamHistory[5][0], 0x42);
}

// PC comes first, then for each n from 0 to 31 the byte register and then the word register, so 1
// + 32 × 2 = 65 entries. Defined names replace B0 and W31, and Bn sits at index 2n+1 (B31 at 63).
TEST_F(WindowCommandsTest, TheChooserListsPcThenEachByteAndWordRegister) {
    debugger.KeepProgram(Defining({"DEFINE flags B0", "DEFINE last W31"}));
    const auto entries = debugger.RegisterChooserEntries();
    ASSERT_EQ(entries.size(), 65u);
    EXPECT_EQ(entries[0], "PC");
    EXPECT_EQ(entries[1], "flags");
    EXPECT_EQ(entries[2], "W0");
    EXPECT_EQ(entries[3], "B1");
    EXPECT_EQ(entries[4], "W1");
    EXPECT_EQ(entries[63], "B31");
    EXPECT_EQ(entries[64], "last");
}

} // namespace
} // namespace voklink::testing
