// The passes' tables: DEFINE names and constants, labels and ORG, line addresses, the
// table limits, and the failing-line selection.
#include "AssemblerHarness.h"

#include <gtest/gtest.h>

namespace voklink::testing {
namespace {

class Passes : public ::testing::Test {
  protected:
    AssemblerHarness harness;
    // The probe wraps the harness's own assembler, so after each harness.Assemble the test can
    // read that assembly's tables.
    AssemblerProbe assembler{harness.assembler};
};

TEST_F(Passes, DefineFillsTheNameTables) {
    // The keyword is taken in any case, and words after the operand are ignored, as in "define CNT
    // B4 ignored".
    const auto outcome = harness.Assemble(
        CrLfText({"DEFINE LED PIN3", "define CNT B4 ignored", "DEFINE PTR W2", "DEFINE MAX 0x7F",
                  "DEFINE B2 B1", "DEFINE ZERO 0", "mov B2, MAX", "END"}));
    ASSERT_TRUE(outcome.ok);
    EXPECT_EQ(assembler.PinNames[3], "LED");
    EXPECT_EQ(assembler.ByteSymbols[4], "CNT");
    EXPECT_EQ(assembler.WordSymbols[2], "PTR");
    EXPECT_EQ(assembler.ByteSymbols[1], "B2");
    EXPECT_EQ(assembler.Constants[0].name, "MAX");
    EXPECT_EQ(assembler.Constants[0].value, 127);
    // ZERO, with value 0, still takes slot 1, and slot 2 stays empty.
    EXPECT_EQ(assembler.Constants[1].name, "ZERO");
    EXPECT_EQ(assembler.Constants[2].name, "");
    // mov B2, MAX gives 00 01 7F: B2 names register 1, and the name wins over the designator.
    EXPECT_EQ(harness.Bytes(0, 3), HexBytes("00 01 7F")) << "B2 is the name of register 1";
}

TEST_F(Passes, HundredConstantsFitTheHundredAndFirstDoesNot) {
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += "DEFINE C" + std::to_string(i) + " " + std::to_string(i) + "\r\n";
    auto outcome = harness.Assemble(text + "END\r\n");
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(assembler.Constants[99].name, "C99");
    EXPECT_EQ(assembler.Constants[100].name, "") << "the spare entry is never used";

    // The 101st DEFINE is refused with two messages, and LineNo stops on its line, 101.
    outcome = harness.Assemble(text + "DEFINE C100 100\r\nEND\r\n");
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.messages,
              (std::vector<std::string>{"out of symbolbuffer", "not allowed :100"}));
    EXPECT_EQ(assembler.LineNo, 101);

    // An ORG without operand is looked up as the empty name; with no free constant slot
    // left it is read as a number without digits.
    outcome = harness.Assemble(text + "ret\r\nORG\r\nEND\r\n");
    EXPECT_TRUE(outcome.abandoned);
    EXPECT_EQ(outcome.messages, std::vector<std::string>{"number missing: the operand is empty"});
    EXPECT_EQ(assembler.LineNo, 102);
}

TEST_F(Passes, HundredLabelsFitTheHundredAndFirstDoesNot) {
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += "L" + std::to_string(i) + ": ret\r\n";
    auto outcome = harness.Assemble(text + "END\r\n");
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(assembler.Labels[99].name, "L99");
    // Each ret is one byte, so label Li sits at address i.
    EXPECT_EQ(assembler.Labels[99].value, 99);

    outcome = harness.Assemble(text + "L100: ret\r\nEND\r\n");
    EXPECT_FALSE(outcome.ok);
    // A 101st label shows one message, where a 101st constant shows two.
    EXPECT_EQ(outcome.messages, std::vector<std::string>{"out of labelsbuffer"});
}

TEST_F(Passes, LabelsTakeTheAddressOfTheNextByte) {
    // ret takes address 0, so ONE, and TWO after the empty line, both get 1. mov B1, B2 takes
    // three bytes, so A and B on one line get 4. ret makes Loop and loop, which differ only in
    // case, 5. jmp takes two bytes, making AB 7, and the four bytes of mov W1, 5 end at 11.
    const auto outcome =
        harness.Assemble(CrLfText({"ret", "ONE:", "", "TWO: mov B1, B2", "A: B: ret",
                                   "Loop: loop: jmp Loop", "AB: mov W1, 5", "END"}));
    ASSERT_TRUE(outcome.ok) << outcome.messages.front();
    const struct {
        const char* name;
        int address;
    } expected[] = {{"ONE", 1},  {"TWO", 1},  {"A", 4}, {"B", 4},
                    {"Loop", 5}, {"loop", 5}, {"AB", 7}};
    for (const auto& e : expected) {
        EXPECT_TRUE(assembler.FindLabel(e.name)) << e.name;
        EXPECT_EQ(assembler.OperandValue, e.address) << e.name;
    }
    EXPECT_EQ(assembler.LocationCounter, 11);
}

TEST_F(Passes, SizesCountedByTheAddressPass) {
    const struct {
        const char* line;
        int size;
    } cases[] = {{"mov W1, 5", 4}, {"mov W1, W2", 3},     {"mov B1, 5", 3},  {"la W1, L", 4},
                 {"mul W1, 5", 4}, {"string \"ABC\"", 4}, {"db 1, 2, 3", 3}, {"dw 1, 2", 4},
                 {"da L, L", 4},   {"enable 1", 3},       {"setup 1", 4},    {"state W1, 1", 4},
                 {"inc B1", 2},    {"jmp L", 2},          {"ret", 1},        {"ORG 0x100", 0x100}};
    // With the label at 0, the location counter after the one line is that line's size; ORG 0x100
    // sets it to 0x100.
    for (const auto& c : cases) {
        const auto outcome = harness.Assemble(CrLfText({"L: " + std::string(c.line), "END"}));
        ASSERT_TRUE(outcome.ok) << c.line;
        EXPECT_EQ(assembler.LocationCounter, c.size) << c.line;
    }
}

TEST_F(Passes, OrgLeavesTheGapZeroAndLineAddressesFollowTheCode) {
    // mov B1, B2 fills 0..2 and ORG 0x20 skips to 0x20, leaving 3..0x1F zero. Lines without code
    // (ORG, the comment, DEFINE) get address 0. inc B1 at 0x20 ends at 0x21 and ret sits at 0x22.
    // The line after END is not counted.
    const auto outcome =
        harness.Assemble(CrLfText({"mov B1, B2", "ORG 0x20", "START: inc B1", "; comment",
                                   "DEFINE X 1", "ret", "END", "garbage after END"}));
    ASSERT_TRUE(outcome.ok);
    EXPECT_EQ(harness.Bytes(3, 0x20), std::vector<int>(0x20 - 3, 0));
    EXPECT_EQ(assembler.LineAddress[1], 2) << "the address of the line's last byte";
    EXPECT_EQ(assembler.LineAddress[2], 0);
    EXPECT_EQ(assembler.LineAddress[3], 0x21);
    EXPECT_EQ(assembler.LineAddress[4], 0);
    EXPECT_EQ(assembler.LineAddress[6], 0x22);
    EXPECT_EQ(assembler.LineCount, 7) << "the END line";
    EXPECT_EQ(assembler.LocationCounter, 0x23);
    EXPECT_EQ(assembler.LineStart[3], 23);
}

TEST_F(Passes, EndWithOrWithoutAFinalLineBreak) {
    for (bool finalBreak : {true, false}) {
        // The second argument of CrLfText says whether the last line gets a line break; both texts
        // count two lines.
        const auto outcome = harness.Assemble(CrLfText({"ret", "END"}, finalBreak));
        EXPECT_TRUE(outcome.ok) << finalBreak;
        EXPECT_EQ(assembler.LineCount, 2);
    }
}

TEST_F(Passes, AssemblingTwiceGivesTheSameImage) {
    // ORG 2040 and four words fill 2040..2047, so db 9 lands at 2048.
    harness.Assemble(CrLfText({"ORG 2040", "dw 1, 2, 3, 4", "db 9", "END"}));
    ASSERT_EQ(assembler.CodeImage[2048], 9);
    const auto outcome = harness.Assemble(CrLfText({"ret", "END"}));
    ASSERT_TRUE(outcome.ok);
    // After the second assembly only ret's byte 0x39 is left; the 9 at 2048 from the first image
    // must be gone.
    EXPECT_EQ(harness.Bytes(0, Assembler::kImageCells), [] {
        std::vector<int> image(Assembler::kImageCells, 0);
        image[0] = 0x39;
        return image;
    }()) << "the whole image, spare cell included, is cleared";
}

TEST_F(Passes, SevenHundredLinesFitTheSevenHundredAndFirstAbandons) {
    std::string text;
    for (int i = 1; i < 700; ++i)
        text += "ret\r\n";
    // 699 ret lines and END make END the 700th line.
    auto outcome = harness.Assemble(text + "END\r\n");
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(assembler.LineCount, 700);

    // 700 lines of "ret\r\n" are 3500 characters; without END, the selection is the one character
    // at the end of the text.
    outcome = harness.Assemble(text + "ret\r\n");
    EXPECT_EQ(outcome.messages, std::vector<std::string>{"missing END"})
        << "the end of the text after line 700 is no 701st line";
    EXPECT_EQ(*outcome.selection, (LineSelection{3500, 1}));

    outcome = harness.Assemble(text + "ret\r\nEND\r\n");
    EXPECT_TRUE(outcome.abandoned);
    EXPECT_EQ(outcome.messages,
              std::vector<std::string>{"too many lines: line 701 is past the limit of 700 lines"});
    ASSERT_TRUE(outcome.selection.has_value());
    EXPECT_EQ(outcome.selection->start, 700u * 5);
    EXPECT_EQ(outcome.selection->length, 4u) << "END and its CR";
}

TEST_F(Passes, APassRunAloneStillSelectsTheAbandonedLine) {
    // ORG 0x8000 puts label L at 32768.
    assembler.SourceText = "ORG 0x8000\r\nL: ret\r\nEND\r\n";
    assembler.InitAssemblerTables();
    try {
        assembler.prep_pc();
        ADD_FAILURE() << "a label above 32767 abandons";
    } catch (const AssemblyAbandoned& abandoned) {
        EXPECT_EQ(abandoned.LineNumber(), 2);
        EXPECT_EQ(abandoned.Selection(), (LineSelection{12, 7}));
    }
}

TEST_F(Passes, TraceShowsNothingUnlessSomeoneListens) {
    std::vector<std::string> trace;
    // Each trace text is pushed as it arrives, so the order can be checked.
    assembler.TraceSink = [&trace](const std::string& text) { trace.push_back(text); };
    harness.Assemble(CrLfText({"DEFINE X 5", "L: ret", "END"}));
    EXPECT_EQ(trace.front(), "CPU Befehle");
    for (const char* expected : {"prep :DEFINE X 5", "prep_pc: L: ret", "prep_code: L: ret",
                                 "Word and bytesymbols", "Konstans", "labels"})
        EXPECT_NE(std::find(trace.begin(), trace.end(), expected), trace.end()) << expected;

    trace.clear();
    // Each failing text leaves its own trace text last: an unknown word, a DEFINE without a name,
    // and ret with an operand.
    harness.Assemble(CrLfText({"foo", "END"}));
    EXPECT_EQ(trace.back(), "label error");
    harness.Assemble(CrLfText({"DEFINE", "END"}));
    EXPECT_EQ(trace.back(), "Symbol error");
    harness.Assemble(CrLfText({"ret 1", "END"}));
    EXPECT_EQ(trace.back(), "code is not availabe");
}

TEST_F(Passes, TraceOfAWholeAssembly) {
    std::vector<std::string> trace;
    assembler.TraceSink = [&trace](const std::string& text) { trace.push_back(text); };
    assembler.SourceText = CrLfText({"DEFINE X 5", "DEFINE C B1", "L: ret ; back", "", "END"});
    ASSERT_TRUE(assembler.AssembleSource());

    std::vector<std::string> expected{"CPU Befehle"};
    // The heading is followed by every non-empty mnemonic of instruction rows 1..109, in row
    // order.
    for (int slot = 1; slot <= 109; ++slot) {
        if (!InstructionRows()[slot].mnemonic.empty())
            expected.emplace_back(InstructionRows()[slot].mnemonic);
    }
    // The symbol pass skips empty lines; the symbol listing goes between the address pass
    // and the code pass, each heading followed by its names.
    for (const char* line : {"prep :DEFINE X 5",
                             "prep :DEFINE C B1",
                             "prep :L: ret",
                             "prep :END",
                             "prep_pc: DEFINE X 5",
                             "prep_pc: DEFINE C B1",
                             "prep_pc: L: ret",
                             "prep_pc: ",
                             "prep_pc: END",
                             "Word and bytesymbols",
                             "B1 C",
                             "Konstans",
                             "X 5",
                             "labels",
                             "L 0000",
                             "prep_code: DEFINE X 5",
                             "prep_code: DEFINE C B1",
                             "prep_code: L: ret",
                             "prep_code: ",
                             "prep_code: END"})
        expected.emplace_back(line);
    EXPECT_EQ(trace, expected);
}

TEST_F(Passes, MnemonicForOpcodeReadsTheLoadedTable) {
    // Before InitAssemblerTables no opcode has a mnemonic.
    EXPECT_EQ(assembler.MnemonicForOpcode(0x00E1), "") << "not loaded yet";
    assembler.InitAssemblerTables();
    EXPECT_EQ(assembler.MnemonicForOpcode(0x00E1), "netadr");
    EXPECT_EQ(assembler.MnemonicForOpcode(0x088A), "rxinit");
    EXPECT_EQ(assembler.MnemonicForOpcode(0x0123), "");
    // Only the last four hex digits of the opcode are written, so 0x12345 gives "2345".
    EXPECT_EQ(assembler.OpcodeText(0x12345), "2345");
    EXPECT_TRUE(assembler.FindMnemonic("GOTO"));
    EXPECT_EQ(assembler.MnemonicIndex, 70);
    // The empty text matches no mnemonic.
    EXPECT_FALSE(assembler.FindMnemonic(""));
}

// The failing line's selection: a start in the CR LF text and a length that covers the
// line and its carriage return.
TEST_F(Passes, FailingLineSelection) {
    // Six "ret\r\n" lines are 30 characters, and "ret 1" with its CR is 6. "ret\r\n" is 5 and "jmp
    // X" without a break is 5. With a break, the text is 5 + 7 = 12 long and one character is
    // selected there. "DEFINE A B1\r\n" is 13, and the last line's 11 characters reach the end.
    // Spaces around the failing text count in the length: 11 plus the CR.
    const struct {
        std::string text;
        LineSelection selection;
    } cases[] = {
        // a failure on line 7
        {CrLfText({"ret", "ret", "ret", "ret", "ret", "ret", "ret 1", "END"}), {30, 6}},
        // no END, last line without a line break: that line
        {CrLfText({"ret", "jmp X"}, false), {5, 5}},
        // no END, final line break: one character at the end of the text
        {CrLfText({"ret", "jmp X"}), {12, 1}},
        // a failure on the last line of a text without a final line break: to the end
        {"DEFINE A B1\r\nDEFINE C B1", {13, 11}},
        {"ret 1\r\nEND", {0, 6}},
        {"   ret 1   \r\nEND", {0, 12}},
    };
    for (const auto& c : cases) {
        const auto outcome = harness.Assemble(c.text);
        ASSERT_FALSE(outcome.ok) << c.text;
        ASSERT_TRUE(outcome.selection.has_value());
        EXPECT_EQ(*outcome.selection, c.selection)
            << c.text << " got " << outcome.selection->start << "," << outcome.selection->length;
        // Asking a second time gives the same selection.
        EXPECT_EQ(assembler.ReportFailingLine(), c.selection) << "may be asked again";
    }
}

} // namespace
} // namespace voklink::testing
