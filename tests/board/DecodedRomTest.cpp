// The CPU decodes each ROM cell once: a later write to any byte of an instruction already run
// — by the program itself, by the host's ROM write or by a download — must change what runs
// there next, also for an instruction whose bytes wrap around the ROM's end.
#include "BoardHarness.h"

namespace voklink::testing {
namespace {

struct RewriteCase {
    const char* name;
    std::vector<std::string> setup; // before the rewritten instruction, on every pass
    const char* instruction;        // run once as assembled, then once rewritten
    int byte;                       // which of its bytes the program rewrites
    int value;                      // with this
    std::function<void(const BoardMemory&)> check;
};

// clr B1 is 40 61, mov B1, 5 is 00 01 05, mov W1, 0x1234 is 20 01 12 34.
const RewriteCase kRewrites[] = {
    {"FirstByte",
     {"mov W1, 0xFFFF", "mov B1, 0xFF"},
     "clr B1",
     0,
     0x60,
     [](const BoardMemory& memory) {
         EXPECT_EQ(memory.WordRegister(1), 0) << "clr W1 ran the second time";
         EXPECT_EQ(memory.ByteRegister(1), 0xFF);
     }},
    {"SecondByte",
     {"clr B1", "clr B2"},
     "mov B1, 5",
     1,
     0x02,
     [](const BoardMemory& memory) {
         EXPECT_EQ(memory.ByteRegister(2), 5) << "mov B2, 5 ran the second time";
         EXPECT_EQ(memory.ByteRegister(1), 0);
     }},
    {"ThirdByte",
     {},
     "mov B1, 5",
     2,
     9,
     [](const BoardMemory& memory) { EXPECT_EQ(memory.ByteRegister(1), 9); }},
    {"FourthByte",
     {},
     "mov W1, 0x1234",
     3,
     0x99,
     [](const BoardMemory& memory) { EXPECT_EQ(memory.WordRegister(1), 0x1299); }},
};

void PrintTo(const RewriteCase& rewrite, std::ostream* out) {
    *out << rewrite.name;
}

class SelfModifyingProgramTest : public ::testing::TestWithParam<RewriteCase> {};

// Both passes and the writerom between them run within one slice of the running board.
TEST_P(SelfModifyingProgramTest, TheRewrittenInstructionRunsTheSecondTime) {
    const RewriteCase& rewrite = GetParam();
    std::vector<std::string> program = {"        clr B30", "again:"};
    program.insert(program.end(), rewrite.setup.begin(), rewrite.setup.end());
    program.insert(program.end(),
                   {std::string("target: ") + rewrite.instruction, "inc B30", "cmp B30, 2",
                    "jz done", "la W28, target", "add W28, " + std::to_string(rewrite.byte),
                    "mov W29, " + std::to_string(rewrite.value), "writerom W29, W28", "jmp again",
                    "done: break", "END"});
    BoardHarness harness;
    harness.Load(program);
    harness.RunToStop();
    ASSERT_EQ(harness.board.Memory().ByteRegister(30), 2) << "both passes ran";
    rewrite.check(harness.board.Memory());
}

INSTANTIATE_TEST_SUITE_P(Board, SelfModifyingProgramTest, ::testing::ValuesIn(kRewrites),
                         [](const auto& info) { return std::string(info.param.name); });

// The instruction at 0x7FF takes its second and third byte from 0x000 and 0x001, where the
// program starts with jmp start (B0, the low byte of start): or B16, <the byte at 0x001>.
// It leads on to 0x002. The program runs it, rewrites the byte at 0x001 and runs it again.
TEST(DecodedRomTest, AnInstructionAcrossTheRomsEndSeesAWriteAtItsStart) {
    BoardHarness harness;
    harness.Load({"        jmp start",
                  "        inc B30", // 0x002
                  "        cmp B30, 2", "        jz done", "        mov B18, B16",
                  "        mov W28, 1", "        mov W29, 0x77", "        writerom W29, W28",
                  "        clr B16", "        jmp last", "done:   break", "start:  clr B16",
                  "        clr B30", "        jmp last", "        org 0x7FF", "last:   db 0x00",
                  "END"});
    ASSERT_EQ(harness.program->CodeImage[0], 0xB0);
    const std::uint8_t start = harness.program->CodeImage[1];
    harness.RunToStop();
    const BoardMemory& memory = harness.board.Memory();
    ASSERT_EQ(memory.ByteRegister(30), 2) << "both passes ran";
    EXPECT_EQ(memory.ByteRegister(18), start) << "the first pass";
    EXPECT_EQ(memory.ByteRegister(16), 0x77) << "the second pass read the byte written";
}

// The program sets B1 and stops at a break; jmp start leads back to its mov. It runs twice
// before the write, so that its mov ran after every earlier write (the download's) was taken
// in, then once after it.
class RewriteBetweenRunsTest : public ::testing::Test {
  protected:
    static std::vector<std::string> ProgramSettingB1To(int value) {
        return {"start: mov B1, " + std::to_string(value), "break", "jmp start", "END"};
    }

    void SetUp() override {
        harness.Load(ProgramSettingB1To(5));
        harness.RunToStop();
        harness.RunToStop();
        ASSERT_EQ(harness.board.Memory().ByteRegister(1), 5);
    }

    BoardHarness harness;
};

TEST_F(RewriteBetweenRunsTest, TheHostsRomWriteReachesAnInstructionThatRan) {
    harness.link.SendCommand(CmdWriteRom, 0x02, 0x00, 9); // mov's value byte
    harness.link.ReadReply();
    ASSERT_EQ(harness.board.Memory().Rom(0x02), 9);
    harness.RunToStop();
    EXPECT_EQ(harness.board.Memory().ByteRegister(1), 9);
}

TEST_F(RewriteBetweenRunsTest, ADownloadReachesAnInstructionThatRan) {
    harness.Assemble(SourceFromLines(ProgramSettingB1To(9)));
    ASSERT_TRUE(harness.debugger.DownloadCode(harness.program));
    harness.RunToStop();
    EXPECT_EQ(harness.board.Memory().ByteRegister(1), 9);
}

} // namespace
} // namespace voklink::testing
