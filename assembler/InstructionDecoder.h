// InstructionDecoder: the bytes of one instruction and its address in, the instruction and its
// size out — read by the simulated CPU and by the disassembler. What it knows of each
// instruction comes from the table's rows and their operand types' forms (OperandTypes.h).
#pragma once

#include "assembler/OperandTypes.h"

#include <array>
#include <cstdint>
#include <span>
#include <unordered_map>

namespace voklink {

// The groups of encodings, told apart by the first byte.
enum class EncodingFamily {
    ByteValue,    // 0x00: B register and an 8-bit value; the "enable" group
    RegisterPair, // 0x10: two registers
    WordValue,    // 0x20, 0x30: W register and a 16-bit value
    ByteRegister, // 0x40, 0x50: one B register
    WordRegister, // 0x60, 0x70: one W register
    ShortWord,    // 0x80, 0x90: one W register, short form
    ShortPin,     // 0xA0: one pin, short form
    OneByte,      // 0x38..0x3F: no operand
    RelativeJump, // b0 & 0xC8 = 0x48 or 0xC8: register in b0, displacement in b1
    AbsoluteJump, // b0 & 0xF8 one of the jump groups: target in b0 and b1
    None          // no instruction starts with this byte
};

EncodingFamily FamilyOf(std::uint8_t b0);
// The bytes an encoding of the family takes: 1 to 4 (1 for None).
int EncodedLength(EncodingFamily family);

struct DecodedInstruction {
    int slot = -1;  // instruction-table slot; -1 when the bytes decode to nothing
    int length = 1; // 1 when the bytes decode to nothing
    EncodingFamily family = EncodingFamily::None;
    Encoding encoding = Encoding::OneByte; // the one the first bytes select; as None: OneByte
    OperandLayout layout = OperandLayout::None;
    // The register fields and the value as the family's encoding places them, also when the
    // bytes decode to nothing.
    int first = 0;
    int second = 0;
    std::uint16_t value = 0;
    // The opcode bits the bytes carry, as the table's forms write them: the key the listing
    // looks the mnemonic up by. For decrement-and-jump it keeps the register's bits 3 and 4.
    std::int32_t opcode = 0;
    bool word = false;                   // IsWordLayout(layout), decided once
    std::array<std::uint8_t, 4> bytes{}; // the bytes given
};

inline bool IsWordLayout(OperandLayout layout) {
    return layout == OperandLayout::WordPair || layout == OperandLayout::WordValue ||
           layout == OperandLayout::WordRegister || layout == OperandLayout::PinWord;
}

class InstructionDecoder {
  public:
    // Reads the instruction table once.
    InstructionDecoder();

    // bytes: the four bytes from address on (those past the encoding's length are ignored).
    DecodedInstruction Decode(std::span<const std::uint8_t, 4> bytes, std::uint16_t address) const;

  private:
    // Within an encoding the opcode bits of its key mask name the slot.
    struct Entry {
        int slot;
        OperandLayout layout;
        Encoding encoding;
    };

    void Add(int slot, const InstructionEntry& row, const OperandForm& form);
    const Entry* Find(Encoding encoding, std::uint32_t key) const;

    std::unordered_map<std::uint32_t, Entry> entries_;
};

// One decoder over the instruction table, built at the first call; the table never changes.
const InstructionDecoder& TableDecoder();

} // namespace voklink
