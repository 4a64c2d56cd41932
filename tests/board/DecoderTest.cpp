// The CPU's decoder against the assembler's encodings: what one writes, the other reads.
#include "BoardHarness.h"

#include "board/Cpu.h"

namespace voklink::testing {
namespace {

// The decoder as the CPU calls it: the four ROM bytes from address on.
DecodedInstruction DecodeAt(const Cpu& cpu, const BoardMemory& memory, std::uint16_t address) {
    // Zero-initialised, then each of the four bytes is filled from CodeByte, so the decoder always
    // gets four bytes even for a shorter instruction; the length it returns says how many it used.
    std::array<std::uint8_t, 4> bytes{};
    // The sum is cast back to 16 bits, so from address 0xFFFE the reads go 0xFFFE, 0xFFFF, 0x0000,
    // 0x0001.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = memory.CodeByte(static_cast<std::uint16_t>(address + i));
    return cpu.Decoder().Decode(bytes, address);
}

// One source line and what the decoder must give back: first and second hold register or pin
// numbers, value holds the immediate or jump target, and each is zero where the layout has no such
// field.
struct DecodeCase {
    const char* line;
    const char* mnemonic;
    OperandLayout layout;
    int first;
    int second;
    int value;
};

// Assembled at 0x0010 behind an ORG, with LOOP at 0x0010.
const DecodeCase kCases[] = {
    {"mov B9, B31", "mov", OperandLayout::BytePair, 9, 31, 0},
    {"mov W1, W2", "mov", OperandLayout::WordPair, 1, 2, 0},
    {"add B1, 5", "add", OperandLayout::ByteValue, 1, 0, 5},
    {"xor B31, 0xFF", "xor", OperandLayout::ByteValue, 31, 0, 0xFF},
    {"mov W3, 0x123", "mov", OperandLayout::WordValue, 3, 0, 0x123},
    {"la W1, LOOP", "mov", OperandLayout::WordValue, 1, 0, 0x10},
    {"mul W1, 10", "mul", OperandLayout::WordValue, 1, 0, 10},
    {"div W2, 1000", "div", OperandLayout::WordValue, 2, 0, 1000},
    {"setup 500", "setup", OperandLayout::WordValue, 0, 0, 500},
    {"state W1, 7", "state", OperandLayout::WordValue, 1, 0, 7},
    {"enable 3", "enable", OperandLayout::Value8, 0, 0, 3},
    {"netadr 3", "netadr", OperandLayout::Value8, 0, 0, 3},
    {"readram B1, B2", "readram", OperandLayout::BytePair, 1, 2, 0},
    {"sound 3, W4", "sound", OperandLayout::PinWord, 3, 4, 0},
    {"serout 31, W30", "serout", OperandLayout::PinWord, 31, 30, 0},
    {"charg W5, W6", "charg", OperandLayout::WordPair, 5, 6, 0},
    {"inc B5", "inc", OperandLayout::ByteRegister, 5, 0, 0},
    {"inc W5", "inc", OperandLayout::WordRegister, 5, 0, 0},
    {"debug W1", "debug", OperandLayout::WordRegister, 1, 0, 0},
    {"random B2", "random", OperandLayout::ByteRegister, 2, 0, 0},
    {"jmpi W3", "jmpi", OperandLayout::WordRegister, 3, 0, 0},
    {"dirs W1", "dirs", OperandLayout::WordRegister, 1, 0, 0},
    {"rxinit W7", "rxinit", OperandLayout::WordRegister, 7, 0, 0},
    {"adc2 W0", "adc2", OperandLayout::WordRegister, 0, 0, 0},
    {"high 5", "high", OperandLayout::Pin, 5, 0, 0},
    {"pin 3", "pin", OperandLayout::Pin, 3, 0, 0},
    {"mbspy 30", "mbspy", OperandLayout::Pin, 30, 0, 0},
    {"jmp LOOP", "jmp", OperandLayout::Jump, 0, 0, 0x10},
    {"goto LOOP", "jmp", OperandLayout::Jump, 0, 0, 0x10},
    {"jc LOOP", "jc", OperandLayout::Jump, 0, 0, 0x10},
    {"jnc LOOP", "jnc", OperandLayout::Jump, 0, 0, 0x10},
    {"echo LOOP", "echo", OperandLayout::Jump, 0, 0, 0x10},
    {"decjnz B1, LOOP", "decjnz", OperandLayout::RelativeJump, 1, 0, 0x10},
    {"decjnz B31, LOOP", "decjnz", OperandLayout::RelativeJump, 31, 0, 0x10},
    {"decjz B9, LOOP", "decjz", OperandLayout::RelativeJump, 9, 0, 0x10},
    {"decjz B6, LOOP", "decjz", OperandLayout::RelativeJump, 6, 0, 0x10},
    {"decjnz B4, LOOP", "decjnz", OperandLayout::RelativeJump, 4, 0, 0x10},
    {"ret", "ret", OperandLayout::None, 0, 0, 0},
    {"SC", "SC", OperandLayout::None, 0, 0, 0},
    {"cz", "cz", OperandLayout::None, 0, 0, 0},
};

TEST(DecoderTest, ReadsWhatTheAssemblerWrites) {
    const Cpu cpu;
    for (const DecodeCase& entry : kCases) {
        BoardHarness harness;
        // Each line gets a fresh harness and is labelled LOOP at 0x10, so every jump to LOOP
        // targets its own address and expects 0x10 as its value.
        harness.Assemble(SourceFromLines({"ORG 0x10", std::string("LOOP: ") + entry.line, "END"}));
        SimulatedBoard& board = harness.board;
        // Only the first 0x20 bytes of the image go into ROM, enough for any instruction of up to
        // four bytes at 0x10.
        board.LoadRom(std::span(harness.program->CodeImage).first(0x20));
        const DecodedInstruction decoded = DecodeAt(cpu, board.Memory(), 0x10);
        // Asserted because slot indexes the table on the next line: an encoding the decoder does
        // not know stops the test here.
        ASSERT_GE(decoded.slot, 0) << entry.line;
        // Synonyms decode to one mnemonic: la gives mov and goto gives jmp.
        EXPECT_EQ(InstructionRows()[decoded.slot].mnemonic, entry.mnemonic) << entry.line;
        EXPECT_EQ(decoded.layout, entry.layout) << entry.line;
        EXPECT_EQ(decoded.first, entry.first) << entry.line;
        EXPECT_EQ(decoded.second, entry.second) << entry.line;
        EXPECT_EQ(decoded.value, entry.value) << entry.line;
        // The length must match how far the assembler moved its counter; mov W1, 0x1234 is four
        // bytes, so the counter ends at 0x14 and the length must be 4.
        EXPECT_EQ(decoded.length, harness.program->LocationCounter - 0x10) << entry.line;
    }
}

TEST(DecoderTest, BytesOfNoInstructionDecodeToNothing) {
    const Cpu cpu;
    // Each sequence goes into a fresh memory from address 0, and each must decode to no slot while
    // taking exactly one byte.
    for (const std::vector<std::uint8_t>& bytes : {std::vector<std::uint8_t>{0x28, 0x00},
                                                   {0x41, 0x00},
                                                   {0x37},
                                                   {0x00, 0xE2, 0x00},
                                                   {0x10, 0xC0, 0x00},
                                                   {0xA0, 0xE0},
                                                   {0x30, 0xA0, 0, 0}}) {
        BoardMemory memory;
        for (std::size_t i = 0; i < bytes.size(); ++i)
            memory.SetRom(static_cast<std::uint16_t>(i), bytes[i]);
        const DecodedInstruction decoded = DecodeAt(cpu, memory, 0);
        // A one-byte sequence prints 0 as its second byte.
        EXPECT_EQ(decoded.slot, -1) << int{bytes[0]} << " " << int{bytes.size() > 1 ? bytes[1] : 0};
        EXPECT_EQ(decoded.length, 1);
    }
}

TEST(DecoderTest, EveryInstructionOfTheTableHasAnEffect) {
    const Cpu cpu;
    const auto& rows = InstructionRows();
    // Slot 0 is skipped, as are rows with no mnemonic and rows whose type lies between Org and End
    // in the enum's order, so this check depends on that order.
    for (int slot = 1; slot < kInstructionSlots; ++slot) {
        const auto type = rows[slot].type;
        if (rows[slot].mnemonic.empty() || (type >= OperandType::Org && type <= OperandType::End))
            continue;
        EXPECT_TRUE(cpu.HasHandler(slot)) << rows[slot].mnemonic;
    }
}

} // namespace
} // namespace voklink::testing
