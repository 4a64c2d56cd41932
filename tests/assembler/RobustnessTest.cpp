// Malformed sources of every shape: the assembly always ends as a success, a failure with a
// message, or an abandonment with a message, and the selection lies within the text.
#include "AssemblerHarness.h"

#include <gtest/gtest.h>

#include <random>

namespace voklink::testing {
namespace {

// Fragments the random texts are glued from: mnemonics and directives, register and pin names at
// and past their ranges, numbers at and just beyond the 15-bit and 16-bit bounds, a bare prefix,
// label forms, a quote, the comment sign, separators, all three line-end forms, and a byte above
// 0x7F.
const char* const kPieces[] = {
    "mov", "la",     "decjnz", "db",    "dw",          "da",           "string", "ORG",
    "END", "DEFINE", "ret",    "sound", "high",        "state",        "enable", "jmp",
    "B",   "W",      "PIN",    "B31",   "W32",         "PIN40",        "0x",     "H",
    "0B",  "65535",  "65536",  "32768", "99999999999", "L:",           ":",      "L",
    "\"",  ";",      ",",      "\t",    " ",           "  ",           "\r\n",   "\n",
    "\r",  "\xE4",   "0xFFFF", "x",     "ORG 2040",    "dw 1,2,3,4,5", "L1:",    "L1",
};

// Draws 0 to 120 fragments and joins them with no separator, so neighbours fuse into odd tokens:
// "mov" then "65536" gives "mov65536". About one fragment in three is followed by a blank.
std::string RandomSource(std::mt19937& random) {
    std::uniform_int_distribution<std::size_t> piece(0, std::size(kPieces) - 1);
    std::uniform_int_distribution<int> length(0, 120);
    std::string text;
    const int count = length(random);
    for (int i = 0; i < count; ++i) {
        text += kPieces[piece(random)];
        if (random() % 3 == 0)
            text += ' ';
    }
    // Half of the texts get a closing END line, so texts with and without an end both reach the
    // assembler.
    if (random() % 2 == 0)
        text += "\r\nEND";
    return text;
}

TEST(Robustness, MalformedSourcesEndCleanly) {
    // A fixed seed gives the same 3000 texts on every run, so a failing text can be reproduced;
    // each failure message prints it.
    std::mt19937 random(20261213);
    AssemblerHarness harness;
    for (int round = 0; round < 3000; ++round) {
        const std::string text = RandomSource(random);
        const auto outcome = harness.Assemble(text);
        if (outcome.ok) {
            EXPECT_LE(harness.result->LineCount, Assembler::kMaxLines);
            continue;
        }
        // ASSERT rather than EXPECT, because the next lines dereference the selection.
        ASSERT_TRUE(outcome.selection.has_value()) << text;
        EXPECT_LE(outcome.selection->start, text.size()) << text;
        // The selection may end one byte past the text: a 10-byte text allows start plus length up
        // to 11.
        EXPECT_LE(outcome.selection->start + outcome.selection->length, text.size() + 1) << text;
        if (outcome.abandoned) {
            // Only an abandonment must carry a message; a plain failure may have none.
            EXPECT_FALSE(outcome.messages.empty()) << "an abandonment always says why: " << text;
        }
    }
}

// Whole lines built like real ones: labels, any mnemonic of the table and operands from
// a pool of edge values, so that every type's operand checks and encodings are reached.
const char* const kOperands[] = {
    "B0",    "B31",   "b7",    "B32",  "B",      "W0",    "W31", "w32",        "W",
    "PIN3",  "PIN",   "pin40", "0",    "31",     "32",    "255", "256",        "32767",
    "32768", "65535", "65536", "0x",   "H7FF",   "0B101", "0B2", "2147483648", "L1",
    "L2",    "FAR",   "NAME",  "name", "\"AB\"", "\"\"",  "x",   "",
};
// Directives appear in both cases (org and ORG, end and END), next to the word "bogus".
const char* const kMnemonics[] = {
    "mov",    "add", "enable", "readram", "mul",   "la",     "readrom", "sound",  "setup",
    "state",  "inc", "debug",  "random",  "jmpi",  "dirs",   "rxinit",  "high",   "pin",
    "jmp",    "jc",  "call",   "decjnz",  "decjz", "ret",    "SC",      "org",    "ORG",
    "string", "db",  "da",     "dw",      "end",   "netadr", "bogus",   "DEFINE", "END",
};
// Holds an empty label ": " and a line with two labels; these labels repeat across lines, which
// gives duplicate definitions.
const char* const kLabels[] = {"L1: ", "L2: ", "FAR: ", "NAME: ", ": ", "L1: L2: "};

// One line in five gets a label "U<number>" that is unique within the program, one in twenty a
// label from kLabels, and the rest none. Then come a mnemonic, zero to three operands and, one
// time in eight, a comment.
std::string RandomLine(std::mt19937& random, int number) {
    auto pick = [&random](const auto& pool) {
        return std::string(pool[random() % std::size(pool)]);
    };
    std::string line;
    const int label = static_cast<int>(random() % 20);
    if (label < 4)
        line = "U" + std::to_string(number) + ": "; // a label of its own
    else if (label == 4)
        line = pick(kLabels);
    line += pick(kMnemonics);
    const int operands = static_cast<int>(random() % 4);
    for (int i = 0; i < operands; ++i)
        line += (i == 0 ? " " : (random() % 4 == 0 ? "\t" : ", ")) + pick(kOperands);
    if (random() % 8 == 0)
        line += " ; note";
    return line;
}

std::string RandomProgram(std::mt19937& random) {
    std::string text;
    // Mostly short programs; now and then one at the line limit, or one that fills the
    // constant and label tables.
    const int shape = static_cast<int>(random() % 10);
    // Shape 0 gives 690 to 709 lines; any other shape gives 1 to 30. Shapes 1 and 2 put 100
    // definitions or 100 labelled ret lines in front.
    const int lines = shape == 0 ? 690 + static_cast<int>(random() % 20) : 1 + random() % 30;
    if (shape == 1) {
        for (int i = 0; i < 100; ++i)
            text += "DEFINE C" + std::to_string(i) + " " + std::to_string(i) + "\r\n";
    }
    if (shape == 2) {
        for (int i = 0; i < 100; ++i)
            text += "T" + std::to_string(i) + ": ret\r\n";
    }
    for (int i = 0; i < lines; ++i)
        text += RandomLine(random, i) + "\r\n";
    // Three programs in four end with END, and half of all programs end with a line break, so each
    // of the four endings is tested.
    if (random() % 4 != 0)
        text += "END";
    if (random() % 2 == 0)
        text += "\r\n";
    return text;
}

TEST(Robustness, RandomProgramsEndCleanly) {
    std::mt19937 random(4711);
    AssemblerHarness harness;
    for (int round = 0; round < 4000; ++round) {
        const std::string text = RandomProgram(random);
        const auto outcome = harness.Assemble(text);
        const AssemblyResult& assembly = *harness.result;
        if (outcome.ok) {
            EXPECT_LE(assembly.LineCount, Assembler::kMaxLines);
            // A success must carry no selection.
            EXPECT_FALSE(outcome.selection.has_value());
            continue;
        }
        ASSERT_TRUE(outcome.selection.has_value()) << text;
        EXPECT_LE(outcome.selection->start + outcome.selection->length, text.size() + 1) << text;
        // Fails only when an abandonment comes without a message.
        EXPECT_FALSE(outcome.messages.empty() && outcome.abandoned) << text;
    }
}

TEST(Robustness, LongLinesAndLargeTexts) {
    AssemblerHarness harness;
    // A string directive holding 3000 characters must make the assembler abandon.
    const std::string longString = "string \"" + std::string(3000, 'A') + "\"\r\nEND\r\n";
    auto outcome = harness.Assemble(longString);
    EXPECT_TRUE(outcome.abandoned) << "3001 bytes do not fit the image";

    std::string wide;
    // Each line is 3 + 100 + 2 + 100 + 2 = 207 bytes, so 600 lines take 124200 bytes. The faulty
    // "ret 1" line therefore starts at 600 * 207 = 124200, well above 32767.
    for (int i = 0; i < 600; ++i)
        wide += "ret" + std::string(100, ' ') + "; " + std::string(100, 'c') + "\r\n";
    outcome = harness.Assemble(wide + "ret 1\r\nEND\r\n");
    ASSERT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.selection->start, 600u * 207) << "positions beyond 32767 stay exact";
    EXPECT_EQ(outcome.selection->length, 6u);
}

} // namespace
} // namespace voklink::testing
