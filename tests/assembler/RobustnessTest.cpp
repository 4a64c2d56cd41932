// Malformed sources of every shape: the assembly always ends as a success, a failure with a
// message, or an abandonment with a message, and the selection lies within the text.
#include "AssemblerHarness.h"

#include <gtest/gtest.h>

#include <random>

namespace voklink::testing {
namespace {

const char* const kPieces[] = {
    "mov", "la",     "decjnz", "db",    "dw",          "da",           "string", "ORG",
    "END", "DEFINE", "ret",    "sound", "high",        "state",        "enable", "jmp",
    "B",   "W",      "PIN",    "B31",   "W32",         "PIN40",        "0x",     "H",
    "0B",  "65535",  "65536",  "32768", "99999999999", "L:",           ":",      "L",
    "\"",  ";",      ",",      "\t",    " ",           "  ",           "\r\n",   "\n",
    "\r",  "\xE4",   "0xFFFF", "x",     "ORG 2040",    "dw 1,2,3,4,5", "L1:",    "L1",
};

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
    if (random() % 2 == 0)
        text += "\r\nEND";
    return text;
}

TEST(Robustness, MalformedSourcesEndCleanly) {
    std::mt19937 random(20261213);
    AssemblerHarness harness;
    for (int round = 0; round < 3000; ++round) {
        const std::string text = RandomSource(random);
        const auto outcome = harness.Assemble(text);
        if (outcome.ok) {
            EXPECT_LE(harness.assembler.LineCount, Assembler::kMaxLines);
            continue;
        }
        ASSERT_TRUE(outcome.selection.has_value()) << text;
        EXPECT_LE(outcome.selection->start, text.size()) << text;
        EXPECT_LE(outcome.selection->start + outcome.selection->length, text.size() + 1) << text;
        if (outcome.abandoned) {
            EXPECT_FALSE(outcome.messages.empty()) << "an abandonment always says why: " << text;
        }
    }
}

TEST(Robustness, LongLinesAndLargeTexts) {
    AssemblerHarness harness;
    const std::string longString = "string \"" + std::string(3000, 'A') + "\"\r\nEND\r\n";
    auto outcome = harness.Assemble(longString);
    EXPECT_TRUE(outcome.abandoned) << "3001 bytes do not fit the image";

    std::string wide;
    for (int i = 0; i < 600; ++i)
        wide += "ret" + std::string(100, ' ') + "; " + std::string(100, 'c') + "\r\n";
    outcome = harness.Assemble(wide + "ret 1\r\nEND\r\n");
    ASSERT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.selection->start, 600u * 207) << "positions beyond 32767 stay exact";
    EXPECT_EQ(outcome.selection->length, 6u);
}

} // namespace
} // namespace voklink::testing
