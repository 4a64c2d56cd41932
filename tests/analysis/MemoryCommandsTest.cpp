// The memory window's buttons against the simulated board and against no board: the texts in
// at, the commands sent and what they leave on the board.
#include "AnalysisFixture.h"

#include <fstream>
#include <sstream>

namespace voklink::testing {
namespace {

// A program from examples/, as its bytes.
std::string ReadExample(const std::string& name) {
    // Opens the example in binary mode so the returned text holds the file's bytes exactly. If the
    // file is missing, the check below records a failure but still lets the function return an
    // empty string.
    std::ifstream file(std::string(VOKLINK_EXAMPLES_DIR) + "/" + name, std::ios::binary);
    // This check is non-fatal, so the calling test goes on and its own assertions show what an
    // empty program leads to.
    EXPECT_TRUE(file.good()) << name;
    std::ostringstream text;
    // Streaming the whole buffer copies the file in one step, with no line handling.
    text << file.rdbuf();
    return text.str();
}

// These are zero replies as the window prints them, each value followed by a space: sixteen make
// one read-ram line and eight make one write line. The no-board test builds its expected texts
// from them.
constexpr const char* kSixteenZeros = "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 ";
constexpr const char* kEightZeros = "00 00 00 00 00 00 00 00 ";

TEST_F(AnalysisTest, ReadRamShowsRam0xA0To0xFFSixteenValuesALine) {
    // The marks sit at the first and last cell of the first line (0xA0, 0xAF), at the first cell
    // of the second line (0xB0) and at the last cell (0xFF). Together they pin down where each
    // line breaks.
    board.Memory().SetRam(0xA0, 0x12);
    board.Memory().SetRam(0xAF, 0x34);
    board.Memory().SetRam(0xB0, 0x56);
    board.Memory().SetRam(0xFF, 0x9A);
    // The expected text has no "old" in it, so reading RAM replaces the window text with a heading
    // instead of appending to it.
    window.at = "old";

    analysis.ReadRamClick();

    // Every line starts with CRLF and every value is followed by a space, so each line ends in a
    // trailing space. 0x60 cells at 16 a line make six lines.
    EXPECT_EQ(window.at, "read ram"
                         "\r\n12 00 00 00 00 00 00 00 00 00 00 00 00 00 00 34 "
                         "\r\n56 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                         "\r\n00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                         "\r\n00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                         "\r\n00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                         "\r\n00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 9A ");
    const auto reads = tap.WithCode(CmdReadRam);
    // There is one command per cell: 0xFF - 0xA0 + 1 = 96.
    ASSERT_EQ(reads.size(), 96u);
    // As asserted, a read-RAM command is code 0x05, then the address as low byte and a zero high
    // byte, then the address repeated in the last five bytes.
    EXPECT_EQ(reads.front(), (Command{0x05, 0xA0, 0x00, 0xA0, 0xA0, 0xA0, 0xA0, 0xA0}));
    EXPECT_EQ(reads.back(), (Command{0x05, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST_F(AnalysisTest, WriteRamFillsEachCellWithItsAddressAndShowsTheReplies) {
    window.at = "old";
    analysis.WriteRamClick();

    // Unlike the read, there is no heading, and the text starts with CRLF. The 96 replies, eight
    // to a line, give 12 lines, and each reply equals the value written, which is the cell's own
    // address.
    EXPECT_EQ(window.at, "\r\nA0 A1 A2 A3 A4 A5 A6 A7 "
                         "\r\nA8 A9 AA AB AC AD AE AF "
                         "\r\nB0 B1 B2 B3 B4 B5 B6 B7 "
                         "\r\nB8 B9 BA BB BC BD BE BF "
                         "\r\nC0 C1 C2 C3 C4 C5 C6 C7 "
                         "\r\nC8 C9 CA CB CC CD CE CF "
                         "\r\nD0 D1 D2 D3 D4 D5 D6 D7 "
                         "\r\nD8 D9 DA DB DC DD DE DF "
                         "\r\nE0 E1 E2 E3 E4 E5 E6 E7 "
                         "\r\nE8 E9 EA EB EC ED EE EF "
                         "\r\nF0 F1 F2 F3 F4 F5 F6 F7 "
                         "\r\nF8 F9 FA FB FC FD FE FF ");
    // The board keeps what was written, checked at the first cell, a middle cell (0xC7) and the
    // last cell.
    EXPECT_EQ(board.Memory().Ram(0xA0), 0xA0);
    EXPECT_EQ(board.Memory().Ram(0xC7), 0xC7);
    EXPECT_EQ(board.Memory().Ram(0xFF), 0xFF);
    // The write code is 0x04. The fourth byte is the value, which here equals the address repeated
    // around it.
    EXPECT_EQ(tap.WithCode(CmdWriteRam).front(),
              (Command{0x04, 0xA0, 0x00, 0xA0, 0xA0, 0xA0, 0xA0, 0xA0}));
}

TEST_F(AnalysisTest, WriteRomWritesAddressPlusOneUpTo0xFE) {
    window.at = "old";
    analysis.WriteRomClick();

    // The heading is followed by an empty line. Each cell gets its address plus one, so 0xA0 holds
    // A1 and 0xFE holds FF. The 95 replies make 11 lines of eight and a last line of seven.
    EXPECT_EQ(window.at, "write ROM\r\n"
                         "\r\nA1 A2 A3 A4 A5 A6 A7 A8 "
                         "\r\nA9 AA AB AC AD AE AF B0 "
                         "\r\nB1 B2 B3 B4 B5 B6 B7 B8 "
                         "\r\nB9 BA BB BC BD BE BF C0 "
                         "\r\nC1 C2 C3 C4 C5 C6 C7 C8 "
                         "\r\nC9 CA CB CC CD CE CF D0 "
                         "\r\nD1 D2 D3 D4 D5 D6 D7 D8 "
                         "\r\nD9 DA DB DC DD DE DF E0 "
                         "\r\nE1 E2 E3 E4 E5 E6 E7 E8 "
                         "\r\nE9 EA EB EC ED EE EF F0 "
                         "\r\nF1 F2 F3 F4 F5 F6 F7 F8 "
                         "\r\nF9 FA FB FC FD FE FF ");
    EXPECT_EQ(board.Memory().Rom(0xA0), 0xA1);
    EXPECT_EQ(board.Memory().Rom(0xFE), 0xFF);
    EXPECT_EQ(board.Memory().Rom(0xFF), 0x00) << "the loop ends at 0xFE";
    // 0x9F lies just below the range, so it proves the loop starts at 0xA0 and writes nothing
    // before it.
    EXPECT_EQ(board.Memory().Rom(0x9F), 0x00);
    const auto writes = tap.WithCode(CmdWriteRom);
    // The count is 0xFE - 0xA0 + 1 = 95.
    ASSERT_EQ(writes.size(), 95u);
    // The write-ROM code is 0x06, and the fourth byte carries the value (address + 1, here 0xA1)
    // instead of the address.
    EXPECT_EQ(writes.front(), (Command{0x06, 0xA0, 0x00, 0xA1, 0xA0, 0xA0, 0xA0, 0xA0}));
}

// ROM with a character row, 127, 31 and 128, as the dump tests read it.
void LoadDumpRom(SimulatedBoard& board) {
    // A 0x39 at address 0 shows as '9' in the character column. The letters fill all 16 columns of
    // row 0x0010, and row 0x0020 tests the edges of the printable range.
    board.Memory().SetRom(0x0000, 0x39);
    const std::string letters = "ABCDEFGHIJKLMNOP";
    board.LoadRom(std::vector<std::uint8_t>(letters.begin(), letters.end()), 0x0010);
    board.LoadRom(std::vector<std::uint8_t>{0x7F, 0x1F, 0x80}, 0x0020);
}

// A page is 257 bytes, 0x0000 to 0x0100 inclusive, so the last byte opens row 0x0100 and leaves it
// open.
TEST_F(AnalysisTest, TheFirstDumpPageIsSixteenRowsAndOneByte) {
    LoadDumpRom(board);
    window.at = "old";
    // A single No answer to the page question ends the dump after the first page.
    dialogs.answers = {MessageAnswer::No};

    analysis.ReadRomClick();

    // The first line is a character column with no hex row before it. Each row has two groups of
    // eight separated by an extra space, then three spaces and the characters: 0x7F stays as it
    // is, while 0x1F and 0x80 show as dots.
    EXPECT_EQ(window.at,
              JoinLines({
                  "  ................",
                  "0000:  39 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00   9...............",
                  "0010:  41 42 43 44 45 46 47 48  49 4A 4B 4C 4D 4E 4F 50   ABCDEFGHIJKLMNOP",
                  "0020:  7F 1F 80 00 00 00 00 00  00 00 00 00 00 00 00 00   \x7F...............",
                  "0030:  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00   ................",
                  "0040:  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00   ................",
                  "0050:  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00   ................",
                  "0060:  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00   ................",
                  "0070:  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00   ................",
                  "0080:  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00   ................",
                  "0090:  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00   ................",
                  "00A0:  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00   ................",
                  "00B0:  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00   ................",
                  "00C0:  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00   ................",
                  "00D0:  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00   ................",
                  "00E0:  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00   ................",
                  "00F0:  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00   ................",
                  "0100:  00 ",
              }));
    // The page question is asked once per page, as a Yes/No box titled "Analyse".
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "continue?");
    EXPECT_EQ(dialogs.shown[0].title, "Analyse");
    EXPECT_EQ(dialogs.shown[0].buttons, MessageButtons::YesNo);
    // There is one read per byte: 16 rows × 16 + 1 = 257.
    EXPECT_EQ(tap.WithCode(CmdReadRom).size(), 257u);
}

TEST_F(AnalysisTest, ALaterDumpPageFinishesTheOpenRowAndAddsSixteenMore) {
    board.Memory().SetRom(0x0101, 0x42);
    board.Memory().SetRom(0x0210, 0x43);
    board.Memory().SetRom(0x0211, 0x44);
    // Yes goes on to a second page, and No stops after it, so exactly two questions are asked.
    dialogs.answers = {MessageAnswer::Yes, MessageAnswer::No};

    analysis.ReadRomClick();

    EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"continue?", "continue?"}));
    const std::string& at = window.at;
    // The second page finishes the open row 0x0100, where 0x0101 shows as 'B', and then starts row
    // 0x0110 on a new line.
    EXPECT_NE(at.find("\r\n0100:  00 42 00 00 00 00 00 00  00 00 00 00 00 00 00 00   "
                      ".B..............\r\n0110:  00 "),
              std::string::npos)
        << "the text goes on, not cleared";
    // The second page ends at 0x0210. It holds the 15 bytes left in row 0x0100, the 16 rows 0x0110
    // to 0x0200, and one byte of row 0x0210: 15 + 256 + 1 = 272.
    const std::string end = "\r\n0200:  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00   "
                            "................\r\n0210:  43 ";
    ASSERT_GE(at.size(), end.size());
    EXPECT_EQ(at.substr(at.size() - end.size()), end) << "272 bytes on the second page";
    // Each page adds 17 CRLFs: 17 on the first page (before rows 0000 to 0100) and 17 on the
    // second (before rows 0110 to 0210), 34 in all.
    std::size_t lineBreaks = 0;
    for (std::size_t pos = at.find("\r\n"); pos != std::string::npos;
         pos = at.find("\r\n", pos + 2))
        ++lineBreaks;
    EXPECT_EQ(lineBreaks, 34u);
    // Unlike the RAM commands, a read-ROM command (code 0x07) carries a two-byte address, low byte
    // first (0x10, 0x02 for 0x0210), with the rest zero.
    EXPECT_EQ(tap.WithCode(CmdReadRom).back(), (Command{0x07, 0x10, 0x02, 0, 0, 0, 0, 0}));
}

TEST_F(AnalysisTest, TheDumpGoesOnPastTheEndOfTheRom) {
    // 0x07FF is the highest address of 2048 bytes, the last cell the simulated ROM stores.
    board.Memory().SetRom(0x07FF, 0x41);
    // Eight Yes answers and a final No give nine pages.
    dialogs.answers.assign(8, MessageAnswer::Yes);
    dialogs.answers.push_back(MessageAnswer::No);

    analysis.ReadRomClick();

    EXPECT_EQ(dialogs.shown.size(), 9u);
    // Row 0x0800 lies past the ROM, yet its reads still get replies, all zero.
    EXPECT_NE(window.at.find("\r\n07F0:  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 41   "
                             "...............A\r\n0800:  00 00 00 00 00 00 00 00  00 00 00 00 "
                             "00 00 00 00   ................\r\n"),
              std::string::npos)
        << "every address answers; nothing is stored past the ROM";
    // 257 + 8 x 272 bytes: up to the first byte of row 0x0980.
    EXPECT_EQ(window.at.substr(window.at.size() - 12), "\r\n0980:  00 ");
}

TEST_F(AnalysisTest, ADumpByteWithoutReplyHasNoValueAndADot) {
    LoadDumpRom(board);
    // The tap drops the board's reply to the read of address 0x0011, which holds the 'B' of the
    // letter row.
    tap.loseReadRom[0x0011] = 1;
    dialogs.answers = {MessageAnswer::No};

    analysis.ReadRomClick();

    // The lost byte gets no hex value, so the row has only 15 values, and the gap still falls
    // after the eighth column. The character column shows a dot in its place.
    EXPECT_NE(
        window.at.find("\r\n0010:  41 43 44 45 46 47 48  49 4A 4B 4C 4D 4E 4F 50   A.CDEFGHIJKLMNOP"
                       "\r\n0020:  7F 1F 80 00 "),
        std::string::npos)
        << "the dump goes on when the board answers again";
    // A lost reply is not asked for again, so the read count stays at 257.
    EXPECT_EQ(tap.WithCode(CmdReadRom).size(), 257u) << "no byte is asked for twice";
}

TEST_F(AnalysisTest, FetchAppendsTheEightBytesAfterAPause) {
    window.at = "before";
    analysis.FetchClick();
    // PC 0000, SP E0, flags, control, halted, no events waiting, firmware 1.
    EXPECT_EQ(window.at, "before\r\nread 8 bytes\r\n00 00 E0 00 00 00 00 01 ");
    // The test clock records one pause of 100 before the reply is read.
    EXPECT_EQ(clock.pauses, (std::vector<int>{100}));
    // Fetch sends exactly one command, code 0x09 with all other bytes zero.
    EXPECT_EQ(tap.commands, (std::vector<Command>{{0x09, 0, 0, 0, 0, 0, 0, 0}}));
}

TEST_F(AnalysisTest, StopHaltsARunningProgramAndTheWindowAndDebuggerReadOnUndisturbed) {
    // The example is downloaded and started under the debugger. The two monitor ticks let it run,
    // so Stop meets a running board.
    DownloadText(ReadExample("blink.vok"));
    ASSERT_TRUE(debugger.PrepareStart());
    int events = 0;
    // The observer counts each eight-byte event the debugger hands on, so the test can see which
    // tick delivers the stop's dump.
    debugger.EventObserver = [&events](const std::array<std::uint8_t, 8>&) { ++events; };
    debugger.RunProgram();
    debugger.MonitorTick();
    debugger.MonitorTick();
    ASSERT_EQ(board.State(), BoardState::Running);
    window.at = "kept";
    // A snapshot of the reply counter, used to show that Stop sends its command without reading
    // any answer.
    const int readsBefore = tap.reads;

    analysis.StopClick();
    EXPECT_EQ(board.State(), BoardState::Halted);
    // The stop command is code 0x00 with all other bytes zero.
    EXPECT_EQ(tap.commands.back(), (Command{0x00, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(tap.reads, readsBefore) << "no reply is read";
    EXPECT_EQ(window.at, "kept");

    analysis.ReadRamClick();
    // "read ram\r\n" is 10 characters and the first three values are 9, making 19. The third cell,
    // 0xA2, holds 2.
    EXPECT_EQ(window.at.substr(0, 19), "read ram\r\n00 00 02 ") << "B2 counted two blinks";
    analysis.FetchClick();
    // The last three fetched bytes are the halted flag 00, 0x0F (15) events waiting, and firmware
    // 1.
    EXPECT_EQ(window.at.substr(window.at.size() - 9), "00 0F 01 ") << "halted, its dump waiting";
    events = 0;
    debugger.MonitorTick();
    // The next monitor tick delivers all 15 waiting events to the observer.
    EXPECT_EQ(events, 15) << "the debugger's next tick takes the stop's dump";
    // The debugger's RAM image agrees with what the window read back.
    EXPECT_EQ(debugger.RamImage[2], 2);
}

// Answers each page question No, noting what the debugger window's waiting line said while
// the question was open.
class WaitWatchingDialogs final : public Dialogs {
  public:
    // Only a reference to the window is kept, so the window must outlive this object.
    explicit WaitWatchingDialogs(const ProgressWindow& window) : window_(window) {}
    std::vector<std::string> seenWhileAsked;

    MessageAnswer ShowMessage(const std::string&, const std::string&, MessageButtons,
                              bool) override {
        // This records the window's waiting line at the moment the question is open. Answering No
        // then ends the paged command after its first page.
        seenWhileAsked.push_back(window_.waitingFor);
        return MessageAnswer::No;
    }
    std::string InputBox(const std::string&, const std::string&, const std::string&, int,
                         int) override {
        // The tests here never ask for text input, so this returns an empty string.
        return {};
    }

  private:
    const ProgressWindow& window_;
};

// While a page question waits, the board is held: the debugger window says why, and the line
// goes once the question is answered.
TEST_F(AnalysisTest, TheDebuggerWindowSaysItWaitsForThePageQuestion) {
    struct Case {
        const char* name;
        void (MemoryAnalysis::*click)();
        const char* line;
    };
    // Each case calls a paged command through a member pointer and gives the line expected while
    // its question is open.
    const Case cases[] = {
        {"ROM dump", &MemoryAnalysis::ReadRomClick,
         "Waiting: the board is held until the memory window's question is answered: "
         "\"continue?\""},
        {"disassembler", &MemoryAnalysis::DisassClick,
         "Waiting: the board is held until the memory window's question is answered: "
         "\"next 10 lines?\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressWindow debuggerWindow;
        // Attaching the window lets the debugger write its waiting line there.
        debugger.AttachWindow(&debuggerWindow);
        WaitWatchingDialogs asking(debuggerWindow);
        // A separate MemoryAnalysis is built on the watching dialogs. It shares the fixture's
        // link, assembler, debugger and clock.
        MemoryAnalysis paged{link, assembler, debugger, asking, clock};

        (paged.*c.click)();

        // One No answer means exactly one question, and so exactly one line is seen.
        EXPECT_EQ(asking.seenWhileAsked, (std::vector<std::string>{c.line}));
        EXPECT_EQ(debuggerWindow.waitingFor, "") << "cleared once answered";
        // The window is detached before it goes out of scope at the end of the loop body.
        debugger.DetachWindow(&debuggerWindow);
    }
}

TEST_F(AnalysisTest, ResetIsTheDebuggersResetAndLeavesAtAlone) {
    ProgressWindow debuggerWindow;
    debugger.AttachWindow(&debuggerWindow);
    // The debugger's listing is given text that reset must not touch.
    debuggerWindow.dt = "mov B5, 0\r\n";
    // The nonzero RAM value shows that reset clears board memory.
    board.Memory().SetRam(0xA5, 9);
    window.at = "kept";

    analysis.ResetClick();

    EXPECT_EQ(board.Memory().Ram(0xA5), 0);
    EXPECT_EQ(debuggerWindow.dt, "mov B5, 0\r\n") << "the debugger's listing stays as it is";
    EXPECT_EQ(debuggerWindow.monitorStops, 1);
    // Reset leaves three pauses on the test clock, in this order.
    EXPECT_EQ(clock.pauses, (std::vector<int>{100, 100, 50}));
    EXPECT_EQ(window.at, "kept");
    EXPECT_TRUE(dialogs.shown.empty());

    // With the board unplugged, reset shows one message and still leaves the memory window's text
    // alone.
    board.Unplug();
    analysis.ResetClick();
    EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"check target, check connection"}));
    EXPECT_EQ(window.at, "kept");
}

TEST(MemoryCommandsTest, WithNoBoardTheRepliesShowAsZeros) {
    struct Case {
        const char* button;
        void (MemoryAnalysis::*click)();
        std::string expected;
    };
    // These copies are std::string, so the expected texts below can be joined with +.
    const std::string z16 = kSixteenZeros;
    const std::string z8 = kEightZeros;
    // Read RAM gives a heading and 6 lines of 16 zeros. Write RAM gives 12 lines of 8. Write ROM
    // gives 11 lines of 8 and one of 7. Fetch appends to "old".
    const Case cases[] = {
        {"ReadRam", &MemoryAnalysis::ReadRamClick,
         "read ram\r\n" + z16 + "\r\n" + z16 + "\r\n" + z16 + "\r\n" + z16 + "\r\n" + z16 + "\r\n" +
             z16},
        {"WriteRAM", &MemoryAnalysis::WriteRamClick,
         "\r\n" + z8 + "\r\n" + z8 + "\r\n" + z8 + "\r\n" + z8 + "\r\n" + z8 + "\r\n" + z8 +
             "\r\n" + z8 + "\r\n" + z8 + "\r\n" + z8 + "\r\n" + z8 + "\r\n" + z8 + "\r\n" + z8},
        {"WriteROM", &MemoryAnalysis::WriteRomClick,
         "write ROM\r\n\r\n" + z8 + "\r\n" + z8 + "\r\n" + z8 + "\r\n" + z8 + "\r\n" + z8 + "\r\n" +
             z8 + "\r\n" + z8 + "\r\n" + z8 + "\r\n" + z8 + "\r\n" + z8 + "\r\n" + z8 +
             "\r\n00 00 00 00 00 00 00 "},
        {"fetch", &MemoryAnalysis::FetchClick, "old\r\nread 8 bytes\r\n" + z8},
    };
    for (const Case& c : cases) {
        // A fresh set of parts for each case keeps state from one button out of the next.
        AnalysisParts parts;
        parts.board.Unplug();
        parts.window.at = "old";
        (parts.analysis.*c.click)();
        EXPECT_EQ(parts.window.at, c.expected) << c.button;
        // For these buttons a missing board only yields zero values, never a message.
        EXPECT_TRUE(parts.dialogs.shown.empty()) << c.button;
    }
}

TEST(MemoryCommandsTest, WithNoBoardThePagedCommandsSayItOncePerClick) {
    struct Case {
        const char* button;
        void (MemoryAnalysis::*click)();
    };
    const Case cases[] = {{"ReadROM", &MemoryAnalysis::ReadRomClick},
                          {"disass", &MemoryAnalysis::DisassClick}};
    for (const Case& c : cases) {
        AnalysisParts parts;
        parts.board.Unplug();
        parts.window.at = "old";
        // A page question, were there one, ends the command.
        parts.dialogs.answers.assign(40, MessageAnswer::No);
        (parts.analysis.*c.click)();
        (parts.analysis.*c.click)();
        EXPECT_EQ(parts.dialogs.Texts(),
                  (std::vector<std::string>{"check target, check connection",
                                            "check target, check connection"}))
            << c.button;
        // The window text stays as it was, and no command goes out. The board check comes before
        // any read.
        EXPECT_EQ(parts.window.at, "old") << c.button;
        EXPECT_TRUE(parts.tap.commands.empty()) << c.button;
    }
}

TEST_F(AnalysisTest, OutputGoesToTheWindowOpenedLast) {
    TextAnalyseWindow second;
    window.at = "first";
    // Attaching a second window makes it the current target, and the first keeps its text.
    analysis.AttachWindow(&second);

    analysis.FetchClick();
    EXPECT_EQ(window.at, "first");
    // The second window started empty, so the appended text begins with CRLF.
    EXPECT_EQ(second.at, "\r\nread 8 bytes\r\n00 00 E0 00 00 00 00 01 ");

    // The first window closing changes nothing; the last one closing leaves none.
    analysis.DetachWindow(&window);
    // Detaching a window that is not the newest leaves the current window as it is.
    EXPECT_EQ(analysis.Window(), &second);
    analysis.DetachWindow(&second);
    EXPECT_EQ(analysis.Window(), nullptr);

    // The newest closing addresses the newest still open.
    TextAnalyseWindow third;
    analysis.AttachWindow(&window);
    analysis.AttachWindow(&second);
    // The windows form a stack, and each detach of the newest falls back to the one attached
    // before it.
    analysis.AttachWindow(&third);
    analysis.DetachWindow(&third);
    EXPECT_EQ(analysis.Window(), &second);
    analysis.DetachWindow(&second);
    EXPECT_EQ(analysis.Window(), &window);
    analysis.DetachWindow(&window);
    EXPECT_EQ(analysis.Window(), nullptr);
    // With no window attached, the read still sends all 96 commands, and only the text has nowhere
    // to go.
    analysis.ReadRamClick();
    EXPECT_EQ(tap.WithCode(CmdReadRam).size(), 96u) << "the board is asked all the same";
}

} // namespace
} // namespace voklink::testing
