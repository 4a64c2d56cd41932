// Where each name of a program is defined and used, as the result keeps it.
#include "assembler/Assembler.h"

#include <gtest/gtest.h>

namespace voklink {
namespace {

// One row of the expected result: the name's kind and text, its number (register or pin number,
// constant value or label address), the span of its definition, and the spans of its uses.
struct ExpectedName {
    NameKind kind;
    const char* name;
    int number;
    SourceSpan definition;
    std::vector<SourceSpan> uses;
};

TEST(NamePlaces, EveryKindOfNameWithItsDefinitionAndUses) {
    // The trailing numbers are the line numbers that the spans below refer to.
    const std::string text = "DEFINE LED PIN3\r\n"            // 1
                             "DEFINE count B4\r\n"            // 2
                             "DEFINE ptr W2\r\n"              // 3
                             "DEFINE MAX 0x7F\r\n"            // 4
                             "start:  mov count, MAX\r\n"     // 5
                             "loop:   toggle LED\r\n"         // 6
                             "        la ptr, table\r\n"      // 7
                             "        decjnz count, loop\r\n" // 8
                             "        jmp start ; count\r\n"  // 9
                             "table:  da loop, start\r\n"     // 10
                             "        ORG MAX\r\n"            // 11
                             "END\r\n";
    Assembler assembler;
    const auto result = assembler.Assemble(text);
    ASSERT_TRUE(result->Assembled());

    const ExpectedName expected[] = {
        {NameKind::Pin, "LED", 3, {1, 8, 11}, {{6, 16, 19}}},
        {NameKind::ByteRegister, "count", 4, {2, 8, 13}, {{5, 13, 18}, {8, 16, 21}}},
        {NameKind::WordRegister, "ptr", 2, {3, 8, 11}, {{7, 12, 15}}},
        {NameKind::Constant, "MAX", 0x7F, {4, 8, 11}, {{5, 20, 23}, {11, 13, 16}}},
        {NameKind::Label, "start", 0, {5, 1, 6}, {{9, 13, 18}, {10, 18, 23}}},
        {NameKind::Label, "loop", 3, {6, 1, 5}, {{8, 23, 27}, {10, 12, 16}}},
        {NameKind::Label, "table", 13, {10, 1, 6}, {{7, 17, 22}}},
    };
    // Exactly these seven entries must come back, in this order; each field is checked with the
    // name streamed, so a failure tells which entry it was.
    ASSERT_EQ(result->Names.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const NamePlaces& names = result->Names[i];
        const ExpectedName& e = expected[i];
        EXPECT_EQ(names.Kind, e.kind) << e.name;
        EXPECT_EQ(names.Name, e.name);
        EXPECT_EQ(names.Number, e.number) << e.name;
        EXPECT_EQ(names.Definition, e.definition) << e.name;
        EXPECT_EQ(names.Uses, e.uses) << e.name;
    }
}

// A name that stands for a byte and a word register is used as the one the operand takes; a
// label's own definition is no use of it, and a later assembly starts afresh.
TEST(NamePlaces, TheNameTheOperandTookAndNothingLeftOver) {
    Assembler assembler;
    const auto result = assembler.Assemble("DEFINE X B1\r\nDEFINE X W1\r\n"
                                           "L: inc X\r\nmov X, X\r\nEND\r\n");
    ASSERT_TRUE(result->Assembled());
    ASSERT_EQ(result->Names.size(), 3u);
    // All three uses go to the byte register entry: X at column 8 of "inc X" and both operands of
    // "mov X, X".
    EXPECT_EQ(result->Names[0].Uses, (std::vector<SourceSpan>{{3, 8, 9}, {4, 5, 6}, {4, 8, 9}}));
    EXPECT_TRUE(result->Names[1].Uses.empty()) << "the byte register is looked up first";
    EXPECT_EQ(result->Names[2].Name, "L");
    EXPECT_TRUE(result->Names[2].Uses.empty());

    // The same assembler is used again, and the new result holds no names from the earlier text.
    const auto again = assembler.Assemble("ret\r\nEND\r\n");
    EXPECT_TRUE(again->Names.empty());
}

} // namespace
} // namespace voklink
