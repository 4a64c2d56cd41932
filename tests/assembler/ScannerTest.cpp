// The scanner: lines and their positions, comments, fields, operands and quoted text.
#include "AssemblerHarness.h"

#include <gtest/gtest.h>

namespace voklink::testing {
namespace {

// Declaration order matters: members are built in that order, so the dialogs exist before the
// Assembler takes them, and the Assembler exists before the probe wraps it. The probe exposes the
// scanner's state (FieldPos, SourcePos, LineNo, LineStart) for the tests to set and read.
class Scanner : public ::testing::Test {
  protected:
    RecordingDialogs dialogs;
    Assembler assembled{dialogs};
    AssemblerProbe assembler{assembled};

    // Starts at FieldPos 0 and collects pieces until one comes back empty. An empty piece in the
    // middle of a line therefore ends the list too. The guard caps the loop at 20 pieces if the
    // scanner never returns an empty one.
    std::vector<std::string> Fields(const std::string& line, bool operands) {
        std::vector<std::string> pieces;
        assembler.FieldPos = 0;
        for (int guard = 0; guard < 20; ++guard) {
            auto piece = operands ? assembler.NextOperand(line) : assembler.NextField(line);
            if (piece.empty())
                break;
            pieces.push_back(piece);
        }
        return pieces;
    }
};

TEST_F(Scanner, LinesWithTheirStartsAndEnds) {
    // Positions count from 1. LineStart[1] is 1 even though the text starts after two blanks, so
    // it marks the line's first byte. The first line is 16 bytes with its line feed at 16, so
    // "\tret" starts at 17, the empty line at 23 and END at 25.
    const std::string text = "  mov B1, B2  \r\n\tret\r\n\r\nEND";
    assembler.SourcePos = 0;
    assembler.LineNo = 0;
    EXPECT_EQ(assembler.NextLine(text), "mov B1, B2");
    EXPECT_EQ(assembler.LineNo, 1);
    EXPECT_EQ(assembler.LineStart[1], 1);
    EXPECT_EQ(assembler.SourcePos, 16); // the line feed
    // Blanks around the line are trimmed, but a leading tab is not.
    EXPECT_EQ(assembler.NextLine(text), "\tret") << "tabs stay";
    EXPECT_EQ(assembler.LineStart[2], 17);
    EXPECT_EQ(assembler.NextLine(text), "");
    EXPECT_EQ(assembler.LineStart[3], 23);
    EXPECT_EQ(assembler.NextLine(text), "END");
    EXPECT_EQ(assembler.LineStart[4], 25);
    // After the last line, SourcePos sits one past the text; each further call moves it one more.
    EXPECT_EQ(assembler.SourcePos, static_cast<int>(text.size()) + 1);
    EXPECT_EQ(assembler.NextLine(text), "") << "past the end";
    EXPECT_EQ(assembler.SourcePos, static_cast<int>(text.size()) + 2);
}

// A line feed ends the line and the byte before it is dropped as though it were a carriage return.
// So "A\n" yields an empty line, and the third line feed, at position 4, is where reading stops.
TEST_F(Scanner, BareLineFeedsDoNotReadOutsideTheText) {
    const std::string text = "\n\nA\n";
    assembler.SourcePos = 0;
    assembler.LineNo = 0;
    EXPECT_EQ(assembler.NextLine(text), "");
    EXPECT_EQ(assembler.NextLine(text), "");
    EXPECT_EQ(assembler.NextLine(text), "") << "the character before a line feed is dropped";
    EXPECT_EQ(assembler.SourcePos, 4);
}

TEST_F(Scanner, StripComment) {
    EXPECT_EQ(assembler.StripComment("  mov B1, B2 ; copy ; more"), "mov B1, B2");
    EXPECT_EQ(assembler.StripComment("; only a comment"), "");
    // Cuts at the first semicolon even inside quotes, then trims the blanks left before it.
    EXPECT_EQ(assembler.StripComment("string \"a;b\""), "string \"a");
    EXPECT_EQ(assembler.StripComment("ret"), "ret");
    EXPECT_EQ(assembler.StripComment(""), "");
}

TEST_F(Scanner, FieldsEndAtBlanks) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Fields("DEFINE  LED\tPIN3 extra", false), (V{"DEFINE", "LED", "PIN3", "extra"}));
    // Fields end only at blanks, so a label glued to its mnemonic stays one field and commas stay
    // attached.
    EXPECT_EQ(Fields("LOOP:mov B1,B2", false), (V{"LOOP:mov", "B1,B2"}));
    EXPECT_EQ(Fields("mov B1, B2", false), (V{"mov", "B1,", "B2"}));
    // Leading commas are skipped, but commas inside a field are kept.
    EXPECT_EQ(Fields(",,DEFINE,X 5", false), (V{"DEFINE,X", "5"}));
}

TEST_F(Scanner, OperandsEndAtCommasAndTabs) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Fields("B1 , B2,B3\tB4", true), (V{"B1", "B2", "B3", "B4"}));
    // A blank alone does not end an operand; commas and tabs do, and blanks beside them are
    // dropped.
    EXPECT_EQ(Fields("B1 B2", true), (V{"B1 B2"})) << "no comma: one operand";
    EXPECT_EQ(Fields(" , ,", true), V{});
}

TEST_F(Scanner, OperandsAfterTheMnemonic) {
    const std::string line = "db 1,  2 ,3";
    assembler.FieldPos = 0;
    EXPECT_EQ(assembler.NextField(line), "db");
    EXPECT_EQ(assembler.FieldPos, 3);
    EXPECT_EQ(assembler.NextOperand(line), "1");
    EXPECT_EQ(assembler.NextOperand(line), "2");
    EXPECT_EQ(assembler.NextOperand(line), "3");
    EXPECT_EQ(assembler.NextOperand(line), "");
    // Once the operands are used up, FieldPos rests one past the line.
    EXPECT_EQ(assembler.FieldPos, static_cast<int>(line.size()) + 1);
}

// The first non-blank character after the mnemonic is the delimiter, whatever it is. The text runs
// to that character's last occurrence on the line, and doubled delimiters are kept as they are.
// QuotedText leaves FieldPos where it was.
TEST_F(Scanner, QuotedTextBetweenAnyDelimiters) {
    const struct {
        const char* line;
        const char* text;
    } cases[] = {
        {"string \"Hello\"", "Hello"},
        {"string 'a b'", "a b"},
        {"string xABx ,", "AB"},
        {"string \"\"", ""},
        {"string \"A\"", "A"},
        {"string", ""},
        {"string \"say, \"\"hi\"\"\"", "say, \"\"hi\"\""},
    };
    for (const auto& c : cases) {
        assembler.FieldPos = 0;
        assembler.NextField(c.line);
        const auto before = assembler.FieldPos;
        EXPECT_EQ(assembler.QuotedText(c.line), c.text) << c.line;
        EXPECT_EQ(assembler.FieldPos, before) << "unchanged";
    }
}

TEST_F(Scanner, UpperCaseFollowsWindows1252) {
    // Bytes above 0x7F follow the Windows-1252 letter pairs (0xE4 to 0xC4, 0xFF to 0x9F, 0x9A to
    // 0x8A). 0xF7 is not a letter there and stays as it is.
    EXPECT_EQ(Assembler::UpperCase("mov Sc \xE4\xFF\x9A\xF7"), "MOV SC \xC4\x9F\x8A\xF7");
}

} // namespace
} // namespace voklink::testing
