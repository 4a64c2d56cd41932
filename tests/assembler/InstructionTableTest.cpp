// Tests of the instruction set table and its lookups by mnemonic and opcode.
#include "assembler/InstructionTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace voklink {
namespace {

// Checks the instruction table returned by InstructionRows and the lookups over it. The listed
// slots must be entirely empty, 99 rows must hold a mnemonic with none repeated, and sample rows
// pin mnemonics, types and opcode fields. FindInstructionSlot is checked on names. SlotForOpcode
// is checked on values that several rows share, where the first slot must win, and OpcodeKey is
// checked as it formats a value into a key.
TEST(InstructionTable, EmptySlotsHoldNoInstruction) {
    const auto& rows = InstructionRows();
    for (int slot : {0, 81, 93, 102, 103, 104, 105, 106, 107, 108, 109, 110}) {
        EXPECT_TRUE(rows[slot].mnemonic.empty()) << slot;
        EXPECT_EQ(rows[slot].type, 0) << slot;
        EXPECT_EQ(rows[slot].ByteForm | rows[slot].ImmForm | rows[slot].WordForm |
                      rows[slot].WordImmForm,
                  0)
            << slot;
    }
    int used = 0;
    std::set<std::string> names;
    for (const auto& row : rows) {
        if (!row.mnemonic.empty()) {
            ++used;
            names.insert(std::string(row.mnemonic));
        }
    }
    EXPECT_EQ(used, 99);
    EXPECT_EQ(names.size(), 99u) << "mnemonics are unique";
}

TEST(InstructionTable, SampleRows) {
    const auto& rows = InstructionRows();
    EXPECT_EQ(rows[1].mnemonic, "mov");
    EXPECT_EQ(rows[1].WordImmForm, 0x2000);
    EXPECT_EQ(rows[kLaSlot].mnemonic, "la");
    EXPECT_EQ(rows[56].WordForm, 0x088A);
    EXPECT_EQ(rows[89].mnemonic, "SC");
    EXPECT_EQ(rows[kDecjnzSlot].ByteForm & kRelativeJumpMask, kDecjnzPattern);
    EXPECT_EQ(rows[kDecjzSlot].ByteForm & kRelativeJumpMask, kDecjzPattern);
    EXPECT_EQ(rows[101].mnemonic, "charg");
    EXPECT_EQ(rows[101].type, 4);
}

TEST(InstructionTable, FindBySlotName) {
    struct Case {
        const char* text;
        int slot;
    } cases[] = {{"GOTO", 70},   {"JMP", 69}, {"SC", 89},  {"CC", 90},  {"SZ", 91}, {"CZ", 92},
                 {"DECJZ", 100}, {"END", 87}, {"mov", -1}, {"Mov", -1}, {"", -1},   {"NOPE", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(FindInstructionSlot(c.text), c.slot) << c.text;
}

TEST(InstructionTable, OpcodeLookupFirstSlotWins) {
    struct Case {
        std::int32_t value;
        const char* mnemonic;
    } cases[] = {{0x00E1, "netadr"}, {0x0480, "decjnz"}, {0x088A, "rxinit"}, {0x0B00, "jmp"},
                 {0x0000, "mov"},    {0x2000, "mov"},    {0x1058, "xor"},    {0x20C0, "xor"},
                 {0x003C, "SC"},     {0x0123, ""}};
    for (const auto& c : cases) {
        const int slot = SlotForOpcode(c.value);
        const std::string_view found = slot < 0 ? "" : InstructionRows()[slot].mnemonic;
        EXPECT_EQ(found, c.mnemonic) << std::hex << c.value;
    }
    EXPECT_EQ(OpcodeKey(0x00E1), "00E1");
    // Keeps the low 16 bits as four uppercase hex digits, so 0x1ABCD becomes ABCD.
    EXPECT_EQ(OpcodeKey(0x1ABCD), "ABCD");
}

} // namespace
} // namespace voklink
