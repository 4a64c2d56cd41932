// The memory window's buttons and the disassembler, step by step, against the simulated
// board: the texts the window would show. The board is brought up by the product's Debugger.
#include "BoardHarness.h"
#include "MemoryWindowScript.h"

#include <algorithm>

namespace voklink::testing {
namespace {

// Each test gets a fresh harness, and host is bound to the harness's link, assembler, dialogs and
// clock, so its commands reach the same simulated board that the harness's debugger has loaded and
// reset.
class MemoryWindowHostTest : public ::testing::Test {
  protected:
    BoardHarness harness;
    SimulatedBoard& board = harness.board;
    // Must stay after harness: members initialise in declaration order, and both board and host
    // bind to the harness's parts.
    MemoryWindowScript host{harness.link, harness.assembler, harness.dialogs, harness.clock};

    // The Analyse road after a Run: the program loaded, the board reset, the window open.
    void Open(const std::vector<std::string>& program) {
        harness.Load(program);
        // EXPECT rather than ASSERT, so a failed reset is reported but the test still goes on to
        // check the window's text.
        EXPECT_TRUE(harness.debugger.ResetTarget());
    }
};

// Cell a holds the low byte of a*7, e.g. 0xA1 -> 1127 & 0xFF = 0x67. 0xA0..0xFF is 96 cells, and a
// break before each multiple of 16 gives six rows, the first one straight after the heading.
TEST_F(MemoryWindowHostTest, ReadRamShowsSixRowsOfTheRegistersAndStack) {
    Open({"END"});
    for (int a = 0xA0; a <= 0xFF; ++a)
        board.Memory().SetRam(static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(a * 7));
    host.ReadRamButton();
    std::string expected = "read ram";
    for (int a = 0xA0; a <= 0xFF; ++a)
        expected += (a % 16 == 0 ? "\r\n" : "") + Hex2(a * 7 & 0xFF) + " ";
    EXPECT_EQ(host.at, expected);
}

// The write command carries the address as its value too, so each cell receives its own address
// and the reply echoes it. Rows break every 8 cells, giving 12 rows and no heading.
TEST_F(MemoryWindowHostTest, WriteRamFillsEachCellWithItsAddress) {
    Open({"END"});
    host.WriteRamButton();
    std::string expected;
    for (int a = 0xA0; a <= 0xFF; ++a) {
        expected += (a % 8 == 0 ? "\r\n" : "") + Hex2(a) + " ";
        EXPECT_EQ(board.Memory().Ram(static_cast<std::uint8_t>(a)), a);
    }
    EXPECT_EQ(host.at, expected);
    host.ReadRamButton();
    // 58 characters: the 8-character heading, one line break and sixteen 3-character cells
    // 0xA0..0xAF.
    EXPECT_EQ(host.at.substr(0, 58),
              "read ram\r\nA0 A1 A2 A3 A4 A5 A6 A7 A8 A9 AA AB AC AD AE AF ");
}

// ret sits at 0 and the two db rows start at 0x10; the single No answer ends the dump after its
// first page.
TEST_F(MemoryWindowHostTest, TheRomDumpShowsRowsOfValuesAndCharacters) {
    Open({"ret", "org 0x10", "db 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80",
          "db 127, 31, 128", "END"});
    harness.dialogs.answers = {MessageAnswer::No};
    host.ReadRomButton();
    EXPECT_EQ(harness.dialogs.Texts(), (std::vector<std::string>{"continue?"}));
    const std::string& at = host.at;
    // A row's character column is written when the next row begins, so the text opens with the
    // column of the still-zeroed row buffer: 2 spaces, 16 dots, a break and "0000: ", 26
    // characters in all.
    EXPECT_EQ(at.substr(0, 26), "  ................\r\n0000: ");
    EXPECT_NE(
        at.find(
            "\r\n0000:  39 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00   9...............\r\n"),
        std::string::npos);
    EXPECT_NE(
        at.find(
            "\r\n0010:  41 42 43 44 45 46 47 48  49 4A 4B 4C 4D 4E 4F 50   ABCDEFGHIJKLMNOP\r\n"),
        std::string::npos);
    // 0x7F counts as printable because the test is 32..127, while 31 and 128 show as dots.
    EXPECT_NE(at.find("\r\n0020:  7F 1F 80 00 00 00 00 00  00 00 00 00 00 00 00 00   "
                      "\x7F...............\r\n"),
              std::string::npos);
    const std::string lastRow = "\r\n0100:  00 ";
    EXPECT_EQ(at.substr(at.size() - lastRow.size()), lastRow) << "257 bytes on the first page";
}

// Later pages resume at the byte after the previous stop, e.g. 0x101, so they begin rows at 0x110
// through 0x210: 17 rows of 16, 272 bytes, ending one byte into the last row. Eight Yes answers
// and a No give nine pages.
TEST_F(MemoryWindowHostTest, TheRomDumpGoesOnPastTheEndOfTheRom) {
    Open({"END"});
    board.Memory().SetRom(0x7FF, 0x41);
    harness.dialogs.answers.assign(8, MessageAnswer::Yes);
    harness.dialogs.answers.push_back(MessageAnswer::No);
    host.ReadRomButton();
    EXPECT_EQ(harness.dialogs.shown.size(), 9u);
    // 257 + 8 x 272 bytes: up to the first byte of row 0x0980.
    EXPECT_NE(host.at.find("\r\n07F0:  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 41   "
                           "...............A\r\n0800:  00 00 00 00 00 00 00 00  00 00 00 00 00 00 "
                           "00 00   ................\r\n"),
              std::string::npos)
        << "every address answers; nothing is stored past the ROM";
    // 12 characters: a break, "0980: ", the extra space at an 8-byte boundary, and "00 ".
    EXPECT_EQ(host.at.substr(host.at.size() - 12), "\r\n0980:  00 ");
}

TEST_F(MemoryWindowHostTest, WriteRomStoresItsPatternAndEchoesEachValue) {
    Open({"END"});
    host.WriteRomButton();
    std::string expected = "write ROM\r\n";
    for (int a = 0xA0; a <= 0xFE; ++a) {
        expected += (a % 8 == 0 ? "\r\n" : "") + Hex2(a + 1) + " ";
        EXPECT_EQ(board.Memory().Rom(static_cast<std::uint16_t>(a)), a + 1);
    }
    EXPECT_EQ(host.at, expected);
    EXPECT_EQ(board.Memory().Rom(0xFF), 0) << "the loop ends at 0xFE";
}

// The fetch appends to whatever the text box already holds, and it records a pause of 100 on the
// harness's clock between the command and the reply.
TEST_F(MemoryWindowHostTest, FetchAppendsEightBytesOfBoardState) {
    Open({"END"});
    host.at = "before";
    host.FetchButton();
    EXPECT_EQ(host.at, "before\r\nread 8 bytes\r\n00 00 E0 00 00 00 00 01 ");
    EXPECT_EQ(host.clock.pauses.back(), 100);
}

// StopButton reads no reply, so the board's answer to the stop stays queued while the window's
// read and fetch take their own replies; the debugger's next tick then finds it.
TEST_F(MemoryWindowHostTest, StopHaltsARunningProgramAndTheWindowReadsOnUndisturbed) {
    harness.LoadText(ReadExample("blink.vok"));
    harness.debugger.RunProgram();
    harness.Tick();
    harness.Tick();
    ASSERT_EQ(board.State(), BoardState::Running);

    host.StopButton();
    EXPECT_EQ(board.State(), BoardState::Halted);
    host.ReadRamButton();
    EXPECT_EQ(host.at.substr(0, 19), "read ram\r\n00 00 02 ") << "B2 counted two blinks";
    host.FetchButton();
    EXPECT_EQ(host.at.substr(host.at.size() - 9), "00 0F 01 ") << "halted, its dump waiting";
    EXPECT_EQ(harness.Tick().size(), 15u) << "the debugger's next tick takes the stop's dump";
    EXPECT_EQ(harness.debugger.RamImage[2], 2);
}

// The first host answers Yes then No, so two pages run and host.at keeps only the second one,
// which starts at the eleventh instruction, 0x18.
TEST_F(MemoryWindowHostTest, TheDisassemblerReadsTheDownloadedCodeBackAsLines) {
    Open({"        mov B5, 0x12",   // 0000
          "        add B13, B31",   // 0003
          "        mov W5, 0x1234", // 0006
          "        enable 3",       // 000A
          "        inc B5",         // 000D
          "        high 5",         // 000F
          "        break",          // 0011
          "        db 0x41",        // 0012
          "        jmp far",        // 0013
          "        sound 3, W4",    // 0015
          "        debug W1",       // 0018
          "        org 0x123",      //
          "far:    ret",            // 0123
          "END"});
    harness.dialogs.answers = {MessageAnswer::Yes, MessageAnswer::No};
    host.DisassButton();
    EXPECT_EQ(harness.dialogs.Texts(),
              (std::vector<std::string>{"next 10 lines?", "next 10 lines?"}));
    auto pad = [](std::string text, std::size_t width) {
        text.resize(std::max(width, text.size()), ' ');
        return text;
    };
    auto line = [&](const std::string& bytes, const std::string& mnemonic,
                    const std::string& operands) {
        // Mirrors the columns of FormatDisasmLine: the bytes padded to 20, the mnemonic padded to
        // 30, then the operands.
        return pad(pad(bytes, 20) + mnemonic, 30) + operands + "\r\n";
    };
    // The second page goes on after the first one's ten lines.
    const std::string firstLine = line("0018 : 70 01", "debug", "W01");
    EXPECT_EQ(host.at.substr(0, firstLine.size()), firstLine);

    // A second board loaded with the same source yields the first page, because the first host's
    // text box was cleared for its second page.
    BoardHarness again;
    MemoryWindowScript other{again.link, again.assembler, again.dialogs, again.clock};
    again.LoadText(harness.assembler.SourceText);
    again.dialogs.answers = {MessageAnswer::No};
    other.DisassButton();
    const std::string expected =
        line("0000 : 00 05 12", "mov", "B05,12") + line("0003 : 10 05 BF", "add", "B0D,B1F") +
        line("0006 : 20 05 12 34", "mov", "w05,1234") + line("000A : 00 E0 03", "enable", ",03") +
        line("000D : 40 05", "inc", "b05") + line("000F : A0 05", "high", "P05") +
        line("0011 : 38", "break", "") + "0012 : 41not interpretable\r\n" +
        line("0013 : B1 23", "jmp", "0123") + line("0015 : 10 80 64", "sound", "p03,W04");
    EXPECT_EQ(other.at, expected);
}

} // namespace
} // namespace voklink::testing
