// InstructionDecoder: turns the bytes at an address into one instruction, reading the
// encodings out of the shared instruction table instead of a table of its own.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>

namespace voklink {

class BoardMemory;

// How the operands of a decoded instruction are laid out.
enum class OperandLayout {
    None,         // one byte, no operand
    BytePair,     // Bfirst, Bsecond
    WordPair,     // Wfirst, Wsecond
    PinWord,      // pin first, Wsecond
    ByteValue,    // Bfirst, 8-bit value
    Value8,       // 8-bit value
    WordValue,    // Wfirst, 16-bit value (first is 0 for the value-only instructions)
    ByteRegister, // Bfirst
    WordRegister, // Wfirst (also the short forms with a word register)
    Pin,          // pin first (short form)
    Jump,         // value = absolute target
    RelativeJump, // Bfirst, value = target
};

struct DecodedInstruction {
    int slot = -1; // instruction-table slot; -1 when the bytes decode to nothing
    int length = 1;
    OperandLayout layout = OperandLayout::None;
    int first = 0;
    int second = 0;
    std::uint16_t value = 0;
    std::array<std::uint8_t, 4> bytes{}; // the bytes at the address, as many as length (at
                                         // least two for an undecodable one)
};

bool IsWordLayout(OperandLayout layout);

class InstructionDecoder {
  public:
    // Reads the instruction table once.
    InstructionDecoder();

    DecodedInstruction Decode(const BoardMemory& memory, std::uint16_t address) const;

  private:
    // The encodings fall into families by their first byte; within a family a key made of
    // opcode bits names the slot.
    enum class Family : std::uint32_t {
        Value8Bit,
        Pair,
        Value16Bit,
        Single,
        OneRegister,
        Short,
        Relative,
        Absolute
    };
    struct Entry {
        int slot;
        OperandLayout layout;
    };

    void Add(Family family, std::uint32_t key, int slot, OperandLayout layout);
    const Entry* Find(Family family, std::uint32_t key) const;

    std::unordered_map<std::uint32_t, Entry> entries_;
};

} // namespace voklink
