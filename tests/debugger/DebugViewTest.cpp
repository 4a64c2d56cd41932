// The debugger window's displays: the listing around the program counter, the five register
// views from the snapshot history, and the stack.
#include "DebuggerFixture.h"

#include <array>

namespace voklink::testing {
namespace {

// Helpers build programs and debugger state by hand; the fixture's window keeps each display's
// text as a string, which the tests compare.
class DebugViewTest : public ScriptedBoardTest {
  protected:
    // Lines "inc B1 ; line n" (two bytes each, line n ends at address 2n - 1), then END; the
    // debugger keeps the program as the one on the board.
    void AssembleNumberedLines(int codeLines, bool finalLineBreak = true) {
        std::string text;
        for (int n = 1; n <= codeLines; ++n)
            text += "inc B1 ; line " + std::to_string(n) + "\r\n";
        // Without the final line break the END line ends the text, as
        // TheEndLineEndsAtItsOwnLineEnd needs.
        text += finalLineBreak ? "END\r\n" : "END";
        AssembleText(text);
        // Kept, so the listing and line tables come from this program.
        debugger.KeepProgram(program);
    }
    void SetProgramCounter(int pc) {
        // Example: pc 38 stores 0x00 and 0x26.
        debugger.StatusBytes[0] = static_cast<std::uint8_t>(pc >> 8);
        debugger.StatusBytes[1] = static_cast<std::uint8_t>(pc & 0xFF);
    }
    // A state with a value of its own in every field, taken as a snapshot.
    void TakeDistinctSnapshot() {
        // Program counter 0x1234 in bytes 0 and 1, stack pointer 0xE3 in byte 2, the byte the
        // stack test sets.
        debugger.StatusBytes = {0x12, 0x34, 0xE3, 0x05, 0x77, 0x88, 0x99, 0};
        // Each of the 80 RAM bytes holds its own address, so register 0x1A shows 1A and W0 reads
        // 0001.
        for (std::size_t i = 0; i < 80; ++i)
            debugger.RamImage[i] = static_cast<std::uint8_t>(i);
        debugger.PortLevels = {0x04, 0xA5, 0x0F, 0x80, 0x01, 0xFF, 0xFF, 0};
        debugger.PortMarks = {0x04, 0x0F, 0x00, 0x01, 0x01, 0xFF, 0xFF, 0};
        // The state becomes history row 0, the newest; older rows move down.
        debugger.PushSnapshot();
    }
};

// One byte-view row, 83 characters with its CRLF, which the substr offsets below rely on.
constexpr const char* kZeroByteRow =
    "0000  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  0  0    00000000 00000000\r\n";

TEST_F(DebugViewTest, BeforeAnyEventViewOneShowsSevenZeroRowsAndTheStackZeroLines) {
    AssembleNumberedLines(2);
    debugger.RefreshDebugView();
    EXPECT_EQ(window.header,
              "PC     0  1  2  3  4  5  6  7   8  9  a  b  c  d  e  f  C  Z    FEDCBA98 76543210");
    std::string rows;
    for (int r = 0; r < 7; ++r)
        rows += kZeroByteRow;
    EXPECT_EQ(window.regs, rows);
    std::string stack;
    for (int i = 0; i < 16; ++i)
        stack += " 00\r\n";
    EXPECT_EQ(window.stk, stack);
    EXPECT_EQ(debugger.ViewMode, RegisterView::Byte0)
        << "0 counts as the first view and becomes it";
    EXPECT_EQ(window.shows, 1);
}

TEST_F(DebugViewTest, ByteViewsShowRegistersFlagsAndPortBitsWithTheirMarks) {
    AssembleNumberedLines(2);
    TakeDistinctSnapshot();
    debugger.ChooseRegisterView(RegisterView::Byte0);
    // Under "D" the first view shows bit 2 of port 0 (level and mark set: "^").
    EXPECT_EQ(
        window.regs.substr(0, 83),
        "1234  00 01 02 03 04 05 06 07  08 09 0A 0B 0C 0D 0E 0F  1  1    00^01111 1010_^_^\r\n");
    // Row 1 of the history: the state before the only snapshot.
    EXPECT_EQ(window.regs.substr(83, 83), kZeroByteRow) << "the snapshot before";

    // Byte10 shows registers 0x10 to 0x1F and labels the bit columns "10+"; the port bits change
    // with the view.
    debugger.ChooseRegisterView(RegisterView::Byte10);
    EXPECT_EQ(window.header,
              "PC    10 11 12 13 14 15 16 17  18 19 1a 1b 1c 1d 1e 1f  C  Z 10+FEDCBA98 76543210");
    EXPECT_EQ(
        window.regs.substr(0, 83),
        "1234  10 11 12 13 14 15 16 17  18 19 1A 1B 1C 1D 1E 1F  1  1    0000000^ 1000000_\r\n");
    EXPECT_EQ(window.regs.size(), 7u * 83);
}

TEST_F(DebugViewTest, WordViewsRunTheirRowsTogetherAndTheFirstShrinksTheFont) {
    AssembleNumberedLines(2);
    TakeDistinctSnapshot();
    // Word n takes bytes 2n and 2n + 1, high first: W10 is bytes 0x20 and 0x21, shown "2021".
    debugger.ChooseRegisterView(RegisterView::Word10);
    EXPECT_EQ(window.registerFontSize, 9.75) << "only the first word view sets 8 points";
    EXPECT_EQ(window.header,
              " W10  W11  W12  W13  W14  W15  W16  W17  W18   W19  W1a  W1b  W1c  W1d  W1e  W1f");
    EXPECT_EQ(window.regs.substr(0, 81),
              "2021 2223 2425 2627 2829 2A2B 2C2D 2E2F  3031 3233 3435 3637 3839 3A3B 3C3D 3E3F ");

    // Word rows are 81 characters with no line break, so the second row starts right at 81.
    debugger.ChooseRegisterView(RegisterView::Word0);
    EXPECT_EQ(window.registerFontSize, 8);
    EXPECT_EQ(window.header,
              " W0   W1   W2   W3   W4   W5   W6   w7   W8    W9   Wa   Wb   Wc   Wd   We   Wf");
    EXPECT_EQ(window.regs.substr(0, 162),
              "0001 0203 0405 0607 0809 0A0B 0C0D 0E0F  1011 1213 1415 1617 1819 1A1B 1C1D 1E1F "
              "0000 0000 0000 0000 0000 0000 0000 0000  0000 0000 0000 0000 0000 0000 0000 0000 ");
    EXPECT_EQ(window.regs.size(), 7u * 81);

    debugger.ChooseRegisterView(RegisterView::Byte0);
    EXPECT_EQ(window.registerFontSize, 8) << "never set back while the window exists";
}

// Rows are PC, then words, then bytes, each name padded to a 20-column field and followed by ten
// values, newest first.
TEST_F(DebugViewTest, TheSymbolViewListsPcThenNamedWordsThenNamedBytesTenSnapshotsWide) {
    debugger.KeepProgram(Defining(
        {"DEFINE total W1", "DEFINE a_name_of_17_char B6", "DEFINE counter B5", "inc B1"}));
    TakeDistinctSnapshot();
    // The second snapshot differs only in PC 0x0021 and B5 0xC5, so total (W1: bytes 2 and 3)
    // shows 0203 in both columns.
    debugger.StatusBytes[0] = 0x00;
    debugger.StatusBytes[1] = 0x21;
    debugger.RamImage[5] = 0xC5;
    debugger.PushSnapshot();
    debugger.ChooseRegisterView(RegisterView::Symbols);
    EXPECT_EQ(window.header, "S Y M B O L S       Values ...");
    EXPECT_EQ(
        window.regs,
        "P C                 0021  1234  0000  0000  0000  0000  0000  0000  0000  0000  \r\n"
        "total               0203  0203  0000  0000  0000  0000  0000  0000  0000  0000  \r\n"
        "counter             C5    05    00    00    00    00    00    00    00    00    \r\n"
        "a_name_of_17_char   06    06    00    00    00    00    00    00    00    00    \r\n");
    // SymbolBlanks(n) gives 17 - n blanks and none at 17: 3 gives 14.
    EXPECT_EQ(Debugger::SymbolBlanks(3), std::string(14, ' '));
    EXPECT_EQ(Debugger::SymbolBlanks(16), " ");
    EXPECT_EQ(Debugger::SymbolBlanks(17), "");
}

TEST_F(DebugViewTest, ASnapshotMovesEveryRowDownAndTheEleventhFallsOut) {
    // Twelve pushes, each with the PC's low byte and port 1's mark equal to pc.
    for (int pc = 1; pc <= 12; ++pc) {
        SetProgramCounter(pc);
        debugger.PortMarks[1] = static_cast<std::uint8_t>(pc);
        debugger.PushSnapshot();
    }
    // StatusHistory[1] is the PC's low byte; row 0 holds the newest push.
    EXPECT_EQ(debugger.StatusHistory[1][0], 12);
    EXPECT_EQ(debugger.StatusHistory[1][9], 3);
    // Eleven rows are kept, so the push for pc 1 fell out.
    EXPECT_EQ(debugger.StatusHistory[1][10], 2) << "row 10 keeps the oldest, never shown";
    EXPECT_EQ(debugger.MarkHistory[1][10], 2);
    const std::array<int, 11> newestFirst{12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    for (std::size_t row = 0; row < newestFirst.size(); ++row) {
        EXPECT_EQ(debugger.StatusHistory[1][row], newestFirst[row]) << "row " << row;
        EXPECT_EQ(debugger.MarkHistory[1][row], newestFirst[row]) << "row " << row;
    }
}

TEST_F(DebugViewTest, EachSnapshotRowKeepsItsOwnRamAndPortsAndRowZeroCanBeMended) {
    // RamHistory and LevelHistory are indexed by address or port first, then by row.
    for (std::uint8_t value : {0x11, 0x22, 0x33}) {
        debugger.RamImage[0] = value;
        debugger.RamImage[79] = static_cast<std::uint8_t>(value + 1);
        debugger.RamImage[80] = 0xEE; // beyond the snapshot's 80 entries
        debugger.PortLevels[7] = static_cast<std::uint8_t>(value + 2);
        debugger.PushSnapshot();
    }
    EXPECT_EQ(debugger.RamHistory[0][0], 0x33);
    EXPECT_EQ(debugger.RamHistory[0][1], 0x22);
    EXPECT_EQ(debugger.RamHistory[0][2], 0x11);
    // 0x33 + 1 = 0x34 in the newest row, 0x11 + 1 = 0x12 in row 2.
    EXPECT_EQ(debugger.RamHistory[79][0], 0x34);
    EXPECT_EQ(debugger.RamHistory[79][2], 0x12);
    // Row 1 is the 0x22 push: 0x22 + 2 = 0x24.
    EXPECT_EQ(debugger.LevelHistory[7][1], 0x24);
    EXPECT_EQ(debugger.RamHistory[0][3], 0x00) << "rows older than the first snapshot are 0";

    // Writing row 0 directly changes the newest snapshot without a push.
    debugger.StatusHistory[0][0] = 0x07; // as a moved program counter mends the newest row
    EXPECT_EQ(debugger.StatusHistory[0][0], 0x07);
    debugger.PushSnapshot();
    EXPECT_EQ(debugger.StatusHistory[0][1], 0x07) << "the mended row moves down with the next";
}

TEST_F(DebugViewTest, TheStackShowsTheCurrentRamWithTheMarkerAtTheStackPointer) {
    // RAM 64 to 79 hold 0xB0 to 0xBF; the stack lists them from 79 down to 64.
    for (std::size_t i = 64; i < 80; ++i)
        debugger.RamImage[i] = static_cast<std::uint8_t>(0xB0 + i - 64);
    struct Case {
        std::uint8_t stackPointer;
        const char* text;
    };
    // The marker sits on RAM 64 + (pointer - 0xE0): 0xE3 marks B3 at 67, 0xE0 the bottom, 0xEF the
    // top; 0xF0 and 0xDF mark nothing.
    const Case cases[] = {
        {0xE3, " BF\r\n BE\r\n BD\r\n BC\r\n BB\r\n BA\r\n B9\r\n B8\r\n B7\r\n B6\r\n B5\r\n "
               "B4\r\n>B3\r\n B2\r\n B1\r\n B0\r\n"},
        {0xE0, " BF\r\n BE\r\n BD\r\n BC\r\n BB\r\n BA\r\n B9\r\n B8\r\n B7\r\n B6\r\n B5\r\n "
               "B4\r\n B3\r\n B2\r\n B1\r\n>B0\r\n"},
        {0xEF, ">BF\r\n BE\r\n BD\r\n BC\r\n BB\r\n BA\r\n B9\r\n B8\r\n B7\r\n B6\r\n B5\r\n "
               "B4\r\n B3\r\n B2\r\n B1\r\n B0\r\n"},
        {0xF0, " BF\r\n BE\r\n BD\r\n BC\r\n BB\r\n BA\r\n B9\r\n B8\r\n B7\r\n B6\r\n B5\r\n "
               "B4\r\n B3\r\n B2\r\n B1\r\n B0\r\n"},
        {0xDF, " BF\r\n BE\r\n BD\r\n BC\r\n BB\r\n BA\r\n B9\r\n B8\r\n B7\r\n B6\r\n B5\r\n "
               "B4\r\n B3\r\n B2\r\n B1\r\n B0\r\n"},
    };
    for (const Case& c : cases) {
        debugger.StatusBytes[2] = c.stackPointer;
        debugger.ShowStack();
        EXPECT_EQ(window.stk, c.text) << int{c.stackPointer};
    }
}

TEST_F(DebugViewTest, TheListingFollowsTheProgramCounter) {
    AssembleNumberedLines(30);
    struct Case {
        const char* name;
        int listingTopBefore;
        int pc;
        int listingTop;
        const char* selected; // "" when no line is selected
    };
    const Case cases[] = {
        {"the first refresh starts at line 1", 0, 38, 1, ""},
        {"line 20 after 8: 12 lines down", 8, 38, 17, "inc B1 ; line 20\r\n"},
        {"line 12 after 8 stays", 8, 22, 8, "inc B1 ; line 12\r\n"},
        {"line 18 after 8 stays", 8, 34, 8, "inc B1 ; line 18\r\n"},
        {"line above the window", 13, 22, 9, "inc B1 ; line 12\r\n"},
        {"a line below 4", 12, 4, 1, "inc B1 ; line 3\r\n"},
        {"address 0 selects line 1", 12, 0, 1, "inc B1 ; line 1\r\n"},
        {"bit 15 is not part of the address", 8, 0x8000 + 38, 17, "inc B1 ; line 20\r\n"},
        {"an address no line reaches", 12, 0x07F0, 1, ""},
    };
    for (const Case& c : cases) {
        debugger.ListingTop = c.listingTopBefore;
        SetProgramCounter(c.pc);
        debugger.RefreshDebugView();
        EXPECT_EQ(debugger.ListingTop, c.listingTop) << c.name;
        const std::string firstLine = "inc B1 ; line " + std::to_string(c.listingTop) + "\r\n";
        EXPECT_EQ(window.dt.substr(0, firstLine.size()), firstLine) << c.name;
        EXPECT_EQ(window.SelectedListing(), c.selected) << c.name;
        // With no selection the start is 0, unlike the -1 of a window that draws nothing.
        if (*c.selected == '\0') {
            EXPECT_EQ(window.selectionStart, 0) << c.name;
        }
    }
}

TEST_F(DebugViewTest, TheListingShowsFifteenLinesOrUpToTheEndLine) {
    AssembleNumberedLines(30);
    debugger.ListingTop = 8;
    SetProgramCounter(22); // line 12
    debugger.RefreshDebugView();
    std::string expected;
    for (int n = 8; n <= 22; ++n)
        expected += "inc B1 ; line " + std::to_string(n) + "\r\n";
    EXPECT_EQ(window.dt, expected);
    EXPECT_EQ(window.selectionStart, 70) << "lines 8 and 9 of 17 characters, 10 and 11 of 18";

    // pc 58 = 2 * 30 - 2; top 27 = 30 - 3 leaves four code lines and END, fewer than fifteen.
    SetProgramCounter(58); // line 30, the window moves to 27: lines 27..31
    debugger.RefreshDebugView();
    EXPECT_EQ(window.dt, "inc B1 ; line 27\r\ninc B1 ; line 28\r\ninc B1 ; line 29\r\n"
                         "inc B1 ; line 30\r\nEND\r\n");
}

// The END line has no next line start of this assembly: it ends at its own line end, never
// with what an earlier, longer assembly left in the table.
TEST_F(DebugViewTest, TheEndLineEndsAtItsOwnLineEnd) {
    // The 40-line assembly leaves longer line tables behind; the 3-line listing must still end at
    // its own END.
    AssembleNumberedLines(40);
    AssembleNumberedLines(3);
    SetProgramCounter(4);
    debugger.RefreshDebugView();
    EXPECT_EQ(window.dt, "inc B1 ; line 1\r\ninc B1 ; line 2\r\ninc B1 ; line 3\r\nEND\r\n");

    // Without a final line break the END line ends without CRLF too.
    AssembleNumberedLines(3, false);
    debugger.RefreshDebugView();
    EXPECT_EQ(window.dt, "inc B1 ; line 1\r\ninc B1 ; line 2\r\ninc B1 ; line 3\r\nEND");
}

TEST_F(DebugViewTest, TheListingOfASevenHundredLineSourceEndsWithItsEndLine) {
    std::string text;
    for (int n = 1; n <= 699; ++n)
        text += "inc B1\r\n";
    AssembleText(text + "END\r\n");
    debugger.KeepProgram(program);
    ASSERT_EQ(program->LineCount, 700);
    debugger.ListingTop = 1;
    SetProgramCounter(1396); // line 699
    debugger.RefreshDebugView();
    EXPECT_EQ(debugger.ListingTop, 696);
    EXPECT_EQ(window.dt, "inc B1\r\ninc B1\r\ninc B1\r\ninc B1\r\nEND\r\n");
    EXPECT_EQ(window.SelectedListing(), "inc B1\r\n");
    EXPECT_EQ(window.selectionStart, 24);
}

// The listing, the names and the line tables are those of the program the debugger keeps: a
// later assembly (the editor's text changed meanwhile) and a reload of the instruction table
// leave them as they were.
TEST_F(DebugViewTest, TheKeptProgramOutlivesLaterAssemblies) {
    debugger.KeepProgram(Defining({"DEFINE counter B5", "inc counter", "inc counter"}));
    // Neither this assembly nor the table reload may touch the kept program.
    AssembleText("; a line inserted at the top\r\nDEFINE other B5\r\ninc B1\r\nEND\r\n");
    assembler.LoadInstructionTable();
    SetProgramCounter(3); // the second inc: line 3 of the kept program
    debugger.ChooseRegisterView(RegisterView::Symbols);
    EXPECT_EQ(window.dt, "DEFINE counter B5\r\ninc counter\r\ninc counter\r\nEND\r\n");
    EXPECT_EQ(window.SelectedListing(), "inc counter\r\n");
    EXPECT_EQ(window.selectionStart, 32);
    // The first row after PC is the kept program's counter, not other.
    EXPECT_EQ(window.regs.substr(window.regs.find("\r\n") + 2, 7), "counter");
    EXPECT_EQ(debugger.LineForAddress(3), 3);
    EXPECT_EQ(debugger.RegisterChooserEntries()[11], "counter");
}

// A window that draws none of the displays, as a terminal has no place for them.
class DisplaylessWindow final : public TextWindow {
  public:
    // Returning false keeps every display text empty, as the test below checks.
    bool DrawsNow() override { return false; }
};

TEST_F(DebugViewTest, AWindowThatDrawsNothingGetsNoDisplayTextsButTheListingStillMoves) {
    AssembleNumberedLines(30);
    DisplaylessWindow terminal;
    debugger.AttachWindow(&terminal);
    SetProgramCounter(39);       // line 20
    debugger.RefreshDebugView(); // the first refresh puts line 1 on top
    // The second refresh moves the top to 20 - 3 = 17 though nothing is drawn.
    debugger.RefreshDebugView();
    EXPECT_EQ(terminal.dt, "");
    EXPECT_EQ(terminal.regs, "");
    EXPECT_EQ(terminal.header, "");
    EXPECT_EQ(terminal.stk, "");
    EXPECT_EQ(terminal.selectionStart, -1);
    EXPECT_EQ(terminal.shows, 0);
    EXPECT_EQ(debugger.ListingTop, 17);
}

// The debugger addresses the newest window still attached.
TEST_F(DebugViewTest, ClosingTheAddressedWindowAddressesTheNewestStillOpen) {
    TextWindow second, third;
    debugger.AttachWindow(&second);
    debugger.AttachWindow(&third);
    struct Step {
        TextWindow* closing;
        TextWindow* addressed;
    };
    // window is the oldest, third the newest.
    const Step steps[] = {{&third, &second}, {&window, &second}, {&second, nullptr}};
    for (const Step& step : steps) {
        debugger.DetachWindow(step.closing);
        EXPECT_EQ(debugger.Window(), step.addressed);
    }

    // A window attached again becomes the newest, once.
    debugger.AttachWindow(&window);
    debugger.AttachWindow(&second);
    debugger.AttachWindow(&window);
    debugger.DetachWindow(&window);
    EXPECT_EQ(debugger.Window(), &second);
    debugger.DetachWindow(&second);
    EXPECT_EQ(debugger.Window(), nullptr);
}

} // namespace
} // namespace voklink::testing
