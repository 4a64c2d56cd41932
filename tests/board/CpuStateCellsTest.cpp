// A program that writes the CPU's state cells, RAM 0x40..0x43: one test per cell, each written
// once by writeram and once by poke.
#include "BoardHarness.h"

#include <functional>

namespace voklink::testing {
namespace {

struct CellWrite {
    const char* instruction;
    std::vector<std::string> program; // END is added
};

struct CellCase {
    const char* name;
    std::vector<CellWrite> writes;
    std::function<void(const SimulatedBoard&)> check;
};

// A write of the program counter goes on where it leads, up to the second break: what it skips
// sets B9, where it leads sets B10.
void ExpectJumpedTo(const SimulatedBoard& board, std::uint16_t breakAddress) {
    EXPECT_EQ(board.State(), BoardState::Halted) << "at the break, which the debugger answered";
    EXPECT_EQ(board.Memory().ByteRegister(9), 0) << "the instruction after the write ran";
    EXPECT_EQ(board.Memory().ByteRegister(10), 2) << "the write did not lead there";
    EXPECT_EQ(board.Memory().ProgramCounter(), breakAddress + 1);
}

const std::vector<CellCase>& Cases() {
    static const std::vector<CellCase> cases = {
        // While writeram or poke runs (at 0x0006), the cells hold its address; the new high
        // byte combines with that address's low byte.
        {"ProgramCounterHigh",
         {{"writeram",
           {"mov B1, 0x40", "mov B2, 1", "writeram B2, B1", "mov B9, 1", "break", "org 0x106",
            "mov B10, 2", "break"}},
          {"poke",
           {"SC", "SC", "mov W2, 0x4001", "poke W2", "mov B9, 1", "break", "org 0x106",
            "mov B10, 2", "break"}}},
         [](const SimulatedBoard& board) { ExpectJumpedTo(board, 0x0109); }},
        {"ProgramCounterLow",
         {{"writeram",
           {"mov B1, 0x41", "mov B2, 0x20", "writeram B2, B1", "mov B9, 1", "break", "org 0x20",
            "mov B10, 2", "break"}},
          {"poke",
           {"mov W2, 0x4120", "poke W2", "mov B9, 1", "break", "org 0x20", "mov B10, 2", "break"}}},
         [](const SimulatedBoard& board) { ExpectJumpedTo(board, 0x0023); }},
        {"StackPointer",
         {{"writeram",
           {"mov B1, 0x42", "mov B2, 0xE4", "writeram B2, B1", "mov B3, 0x77", "push B3", "break"}},
          {"poke", {"mov W2, 0x42E4", "poke W2", "mov B3, 0x77", "push B3", "break"}}},
         [](const SimulatedBoard& board) {
             EXPECT_EQ(board.Memory().Ram(0xE4), 0x77);
             EXPECT_EQ(board.Memory().Ram(0xE0), 0x00);
             EXPECT_EQ(board.Memory().StackPointer(), 0xE5);
         }},
        // Flags 0x05 (C and Z) go through jc and jz past the two moves into B9.
        {"Flags",
         {{"writeram",
           {"mov B1, 0x43", "mov B2, 0x05", "writeram B2, B1", "jc a", "mov B9, 1", "a: jz b",
            "mov B9, 2", "b: break"}},
          {"poke",
           {"mov W2, 0x4305", "poke W2", "jc a", "mov B9, 1", "a: jz b", "mov B9, 2", "b: break"}}},
         [](const SimulatedBoard& board) {
             EXPECT_EQ(board.Memory().ByteRegister(9), 0);
             EXPECT_TRUE(board.Memory().Carry());
             EXPECT_TRUE(board.Memory().Zero());
         }},
    };
    return cases;
}

void PrintTo(const CellCase& cell, std::ostream* out) {
    *out << cell.name;
}

class CpuStateCellTest : public ::testing::TestWithParam<CellCase> {};

TEST_P(CpuStateCellTest, AWriteFromTheProgramTakesEffect) {
    for (const CellWrite& write : GetParam().writes) {
        SCOPED_TRACE(write.instruction);
        BoardHarness harness;
        std::vector<std::string> program = write.program;
        program.push_back("END");
        harness.Load(program);
        harness.RunToStop();
        GetParam().check(harness.board);
    }
}

INSTANTIATE_TEST_SUITE_P(Board, CpuStateCellTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// While an instruction runs the cells hold its own address, also when the host set the
// program counter past the ROM (where it is taken modulo 2048).
TEST(CpuStateCellReadTest, TheProgramCounterCellsHoldTheRunningInstructionsAddress) {
    BoardHarness harness;
    harness.Load({"readram B2, B1", "readram B4, B3", "break", "END"});
    harness.board.Memory().SetByteRegister(1, 0x40);
    harness.board.Memory().SetByteRegister(3, 0x41);
    harness.board.Memory().SetProgramCounter(0x0800);
    harness.RunToStop();
    EXPECT_EQ(harness.board.Memory().ByteRegister(2), 0x00) << "0x08 is past the ROM";
    EXPECT_EQ(harness.board.Memory().ByteRegister(4), 0x03) << "readram B4, B3 at 0x0003";
}

} // namespace
} // namespace voklink::testing
