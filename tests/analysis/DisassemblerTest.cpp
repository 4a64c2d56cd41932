// The disassembler against the simulated board: every row of the decoding table, the lines
// character for character, pages of ten lines, and ROM bytes whose replies do not come.
#include "AnalysisFixture.h"

namespace voklink::testing {
namespace {

// One ROM image placed at address, the line DisassembleOne must write for it (without the trailing
// CRLF), and how far RomAddress must move on.
struct DecodeCase {
    std::uint16_t address;
    std::vector<std::uint8_t> bytes;
    const char* line;
    // This can exceed the bytes the line shows: for 10 3C 00 only "10" is listed, yet all three
    // are read, so RomAddress goes from 0x0100 to 0x0103.
    int consumed; // bytes read for the instruction
};

// Each case gets its own AnalysisParts, so RomAddress, the dialogs' record and the ROM contents
// never carry over from one case to the next.
TEST(DisassemblerTest, EachFirstByteFamilyDecodesAsTheTableSays) {
    const DecodeCase cases[] = {
        // The example lines.
        {0x0010, {0x00, 0x05, 0x12}, "0010 : 00 05 12     mov       B05,12", 3},
        {0x0040, {0x10, 0x05, 0xBF}, "0040 : 10 05 BF     add       B0D,B1F", 3},
        {0x0020, {0x20, 0x05, 0x12, 0x34}, "0020 : 20 05 12 34  mov       w05,1234", 4},
        {0x0030, {0xB1, 0x23}, "0030 : B1 23        jmp       0123", 2},
        {0x0000, {0x38}, "0000 : 38           break     ", 1},
        // 0x00: register and value; the "enable" group has no register.
        {0x0100, {0x00, 0xA3, 0xFF}, "0100 : 00 A3 FF     or        B03,FF", 3},
        {0x0100, {0x00, 0xE0, 0x7F}, "0100 : 00 E0 7F     enable    ,7F", 3},
        {0x0100, {0x00, 0xE1, 0x05}, "0100 : 00 E1 05     netadr    ,05", 3},
        {0x0100, {0x00, 0xE5, 0x03}, "0100 : 00 E5 03               ,03", 3},
        // 0x10: two registers; the key picks B, W or a pin with a W register.
        {0x0100, {0x10, 0x1F, 0xFF}, "0100 : 10 1F FF     readram   B1F,B1F", 3},
        {0x0100, {0x10, 0x40, 0x45}, "0100 : 10 40 45     mov       W02,W05", 3},
        {0x0100, {0x10, 0x80, 0x64}, "0100 : 10 80 64     sound     p03,W04", 3},
        {0x0100, {0x10, 0x83, 0xFF}, "0100 : 10 83 FF     sound     p1F,W1F", 3},
        {0x0100, {0x10, 0x3C, 0x00}, "0100 : 10not interpretable", 3},
        // 0x20, 0x30: word register and a 16-bit value.
        {0x0100, {0x20, 0xE3, 0x00, 0x10}, "0100 : 20 E3 00 10  mul       w03,0010", 4},
        {0x0100, {0x30, 0x41, 0xAB, 0xCD}, "0100 : 30 41 AB CD  state     w01,ABCD", 4},
        {0x0100, {0x30, 0xA0, 0x00, 0x00}, "0100 : 30not interpretable", 4},
        // One register.
        {0x0100, {0x40, 0x05}, "0100 : 40 05        inc       b05", 2},
        {0x0100, {0x50, 0x25}, "0100 : 50 25        random    b05", 2},
        {0x0100, {0x50, 0xA0}, "0100 : 50not interpretable", 2},
        {0x0100, {0x60, 0x05}, "0100 : 60 05        inc       W05", 2},
        {0x0100, {0x70, 0x21}, "0100 : 70 21        jmpi      W01", 2},
        {0x0100, {0x80, 0x25}, "0100 : 80 25        peek      W05", 2},
        {0x0100, {0x90, 0x81}, "0100 : 90 81        adc0      W01", 2},
        {0x0100, {0x90, 0x45}, "0100 : 90not interpretable", 2},
        {0x0100, {0xA0, 0x65}, "0100 : A0 65        mbspy     P05", 2},
        // One byte, 0x38 to 0x3F.
        {0x0100, {0x3C}, "0100 : 3C           SC        ", 1},
        {0x0100, {0x3F}, "0100 : 3F           cz        ", 1},
        // Decrement and jump: register in b0, displacement in b1; B8 and up read back as
        // not interpretable.
        {0x0100, {0x4A, 0x10}, "0100 : 4A 10        decjnz    b02,10", 2},
        {0x0100, {0xCB, 0xFE}, "0100 : CB FE        decjz     b03,FE", 2},
        // The register takes all three low bits of b0: B4..B7 are not B0..B3.
        {0x0100, {0x4C, 0x00}, "0100 : 4C 00        decjnz    b04,00", 2},
        {0x0100, {0x4F, 0x7F}, "0100 : 4F 7F        decjnz    b07,7F", 2},
        {0x0100, {0xCD, 0x80}, "0100 : CD 80        decjz     b05,80", 2},
        {0x0100, {0xCE, 0x02}, "0100 : CE 02        decjz     b06,02", 2},
        {0x0100, {0x48, 0x00}, "0100 : 48 00        decjnz    b00,00", 2},
        {0x0100, {0x58, 0x10}, "0100 : 58not interpretable", 2},
        {0x0100, {0xFF, 0x00}, "0100 : FFnot interpretable", 2},
        // Jumps: the target in the low bits of b0 and in b1; jc reads back as "and".
        {0x0100, {0x0A, 0x10}, "0100 : 0A 10        and       0210", 2},
        {0x0100, {0x1F, 0xFF}, "0100 : 1F FF        jnc       07FF", 2},
        {0x0100, {0xE5, 0x40}, "0100 : E5 40        jz        0540", 2},
        {0x0100, {0x2F, 0x00}, "0100 : 2Fnot interpretable", 2},
        // No row.
        {0x0100, {0x41}, "0100 : 41not interpretable", 1},
        {0x0100, {0x37}, "0100 : 37not interpretable", 1},
    };
    for (const DecodeCase& c : cases) {
        AnalysisParts parts;
        parts.board.LoadRom(c.bytes, c.address);
        // The cell just past the case's bytes gets 0x39 rather than blank ROM's 00, so with
        // RomAddress checked against address + consumed, a read beyond the instruction changes the
        // result.
        parts.board.Memory().SetRom(static_cast<std::uint16_t>(c.address + c.bytes.size()), 0x39);
        // DecodeAt clears the window first, so what comes back is exactly the one line
        // DisassembleOne appended, CRLF included.
        EXPECT_EQ(parts.DecodeAt(c.address), std::string(c.line) + "\r\n") << c.line;
        EXPECT_EQ(parts.analysis.RomAddress, c.address + c.consumed) << c.line;
        // Every byte was answered, so no error box may appear, not even for the not interpretable
        // rows.
        EXPECT_TRUE(parts.dialogs.shown.empty()) << c.line;
    }
}

// ROM holds 41 37 38 00 05 12 and zeros after it; PagingDialogs says Yes to the first page
// question and No to the second.
TEST_F(AnalysisTest, APageHasTenLinesAndTheNextGoesOnWhereItStopped) {
    board.LoadRom(std::vector<std::uint8_t>{0x41, 0x37, 0x38, 0x00, 0x05, 0x12}, 0);
    // Every other cell is 0: "mov B00,00" from 0x0006 on.
    PagingDialogs pages(window, 2);
    // A second MemoryAnalysis is built on the same link with the paging dialogs, so its page
    // questions reach PagingDialogs instead of the fixture's RecordingDialogs.
    MemoryAnalysis paged{link, assembler, debugger, pages, clock};
    paged.AttachWindow(&window);
    // The first page starts at "0000 : ", not at "before", so the run replaces whatever the window
    // held.
    window.at = "before";

    paged.Disassemble();

    // Exactly two questions: one after each page of ten lines, and none after the No.
    ASSERT_EQ(pages.pages.size(), 2u);
    EXPECT_EQ(pages.pages[0], "0000 : 41not interpretable\r\n"
                              "0001 : 37not interpretable\r\n"
                              "0002 : 38           break     \r\n"
                              "0003 : 00 05 12     mov       B05,12\r\n"
                              "0006 : 00 00 00     mov       B00,00\r\n"
                              "0009 : 00 00 00     mov       B00,00\r\n"
                              "000C : 00 00 00     mov       B00,00\r\n"
                              "000F : 00 00 00     mov       B00,00\r\n"
                              "0012 : 00 00 00     mov       B00,00\r\n"
                              "0015 : 00 00 00     mov       B00,00\r\n");
    // Page two goes on at 0x0018, right after the 3-byte line at 0x0015; each of these lines is 38
    // characters long.
    EXPECT_EQ(pages.pages[1].substr(0, 38), "0018 : 00 00 00     mov       B00,00\r\n");
    // Ten 3-byte lines from 0x0018 end with the one at 0x0018 + 9 * 3 = 0x0033.
    EXPECT_EQ(pages.pages[1].substr(pages.pages[1].size() - 38),
              "0033 : 00 00 00     mov       B00,00\r\n");
    EXPECT_EQ(window.at, pages.pages[1]) << "No leaves the last page";
    EXPECT_TRUE(pages.messages.empty());
}

TEST_F(AnalysisTest, ThePageQuestionIsAskedInTheDisassemblersOwnBox) {
    // The fixture's RecordingDialogs answers Yes to the first page question and No to the second,
    // on a board whose ROM is all 00.
    dialogs.answers = {MessageAnswer::Yes, MessageAnswer::No};
    analysis.DisassClick();
    ASSERT_EQ(dialogs.shown.size(), 2u);
    for (const ShownBox& box : dialogs.shown) {
        EXPECT_EQ(box.text, "next 10 lines?");
        EXPECT_EQ(box.title, "Disassembler");
        EXPECT_EQ(box.buttons, MessageButtons::YesNo);
    }
    // Twenty lines of 00 00 00 at three bytes each leave RomAddress at 60 (0x003C).
    EXPECT_EQ(analysis.RomAddress, 60) << "two pages of 00 00 00";

    dialogs.shown.clear();
    dialogs.answers = {MessageAnswer::No};
    analysis.DisassClick();
    // The second run gets No at once, yet its page still starts at 0000, not at the 60 where the
    // first run stopped.
    EXPECT_EQ(window.at.substr(0, 7), "0000 : ") << "each run starts again at address 0";
}

// The board drops its reply to the first CmdReadRom for 0x0100; the repeated request is answered.
TEST_F(AnalysisTest, AFirstByteWithoutReplyGivesTheErrorAndAnEmptyLine) {
    board.LoadRom(std::vector<std::uint8_t>{0x40, 0x05, 0x39}, 0x0100);
    tap.loseReadRom[0x0100] = 1;

    // The first byte's failure yields a bare CRLF: no address, no bytes, no mnemonic.
    EXPECT_EQ(DecodeAt(0x0100), "\r\n");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "read ROM error at :0100");
    EXPECT_EQ(dialogs.shown[0].title, "Voklink");
    EXPECT_EQ(dialogs.shown[0].buttons, MessageButtons::Ok);
    // Only 0x0100 was asked for, twice, and no byte after it was requested.
    EXPECT_EQ(tap.WithCode(CmdReadRom).size(), 2u) << "asked again once, and answered";
    // The repeat did deliver 0x40, but the line stays empty once the first request has failed.
    EXPECT_EQ(analysis.CurrentByte, 0x40);
    // Decoding goes on with the next byte.
    analysis.InstrAddress = static_cast<std::uint16_t>(analysis.RomAddress);
    // RomAddress moved on by one, to 0x0101, so 0x05 is now taken as a first byte, and it has no
    // row.
    window.at.clear();
    analysis.DisassembleOne();
    EXPECT_EQ(window.at, "0101 : 05not interpretable\r\n");
}

// The four-byte mov loses two replies at its third byte, 0x0102.
TEST_F(AnalysisTest, ALaterByteWithoutReplyIsTakenFromTheRepeatedRequest) {
    board.LoadRom(std::vector<std::uint8_t>{0x20, 0x05, 0x12, 0x34}, 0x0100);
    tap.loseReadRom[0x0102] = 2;

    // The 12 at 0x0102 still appears, taken from a repeated request, and the line is the same as
    // with no loss.
    EXPECT_EQ(DecodeAt(0x0100), "0100 : 20 05 12 34  mov       w05,1234\r\n");
    EXPECT_TRUE(dialogs.shown.empty()) << "only the first byte's result is looked at";
    EXPECT_EQ(analysis.RomAddress, 0x0104);
}

// So many replies are lost at 0x0123 that every repeat fails too.
TEST_F(AnalysisTest, RepeatedRequestsForOneByteStopAtTheBound) {
    board.Memory().SetRom(0x0123, 0x55);
    tap.loseReadRom[0x0123] = 100;
    analysis.RomAddress = 0x0123;
    // A value the failed fetch must leave untouched.
    analysis.CurrentByte = 0x77;

    EXPECT_FALSE(analysis.FetchRomByte());
    const auto requests = tap.WithCode(CmdReadRom);
    // Each request is code 0x07 followed by the address low byte first (0x23, 0x01), the remaining
    // bytes 0; the tap records report bytes 1 to 8.
    ASSERT_EQ(requests.size(), 4u) << "the request and three repeats";
    for (const Command& request : requests)
        EXPECT_EQ(request, (Command{0x07, 0x23, 0x01, 0, 0, 0, 0, 0}));
    EXPECT_EQ(analysis.CurrentByte, 0x77);
    EXPECT_EQ(analysis.RomAddress, 0x0124) << "one step on, however many requests";

    // The next byte is answered at once again: the link found the board anew.
    board.Memory().SetRom(0x0124, 0x66);
    // 0x0124 has no entry in loseReadRom, so its first request is answered, while 96 losses for
    // 0x0123 remain unused.
    EXPECT_TRUE(analysis.FetchRomByte());
    EXPECT_EQ(analysis.CurrentByte, 0x66);
}

// 0x07FF is filled by hand; 0x0800 is read like any other address and answers 00.
TEST_F(AnalysisTest, PastTheEndOfTheRomReadingGoesOn) {
    board.Memory().SetRom(0x07FF, 0x38);
    EXPECT_EQ(DecodeAt(0x07FF), "07FF : 38           break     \r\n");
    EXPECT_EQ(DecodeAt(0x0800), "0800 : 00 00 00     mov       B00,00\r\n");
    // Decoding 00 00 00 at 0x0800 reads 0x0800, 0x0801 and 0x0802, so the last request carries 02
    // 08.
    EXPECT_EQ(tap.WithCode(CmdReadRom).back(), (Command{0x07, 0x02, 0x08, 0, 0, 0, 0, 0}));
}

TEST_F(AnalysisTest, WithNoBoardTheDisassemblerSaysSoOnceAndShowsNoLines) {
    board.Unplug();
    // Eleven No answers are ready, but only the one connection message is shown.
    dialogs.answers.assign(11, MessageAnswer::No);
    window.at = "old";
    analysis.DisassClick();

    EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"check target, check connection"}));
    EXPECT_EQ(window.at, "old");
    // The tap saw no write at all, so no CmdReadRom left for the unplugged board.
    EXPECT_TRUE(tap.commands.empty()) << "nothing reached a board";
}

} // namespace
} // namespace voklink::testing
