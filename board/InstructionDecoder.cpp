// InstructionDecoder: the families of encodings, built from the instruction table's forms.
#include "board/InstructionDecoder.h"

#include "assembler/InstructionTable.h"
#include "board/BoardMemory.h"

namespace voklink {

// True for the layouts whose operands are 16-bit: the word pair, the word value, the word register
// and the pin with a word.
bool IsWordLayout(OperandLayout layout) {
    return layout == OperandLayout::WordPair || layout == OperandLayout::WordValue ||
           layout == OperandLayout::WordRegister || layout == OperandLayout::PinWord;
}

// The family goes into the top byte and the key into the low 24 bits, so equal keys of different
// families stay apart. emplace leaves an entry already under that key as it was.
void InstructionDecoder::Add(Family family, std::uint32_t key, int slot, OperandLayout layout) {
    // The first slot with a key wins, as in the table's own opcode lookup (jmp before goto,
    // mov before la).
    entries_.emplace(static_cast<std::uint32_t>(family) << 24 | key, Entry{slot, layout});
}

const InstructionDecoder::Entry* InstructionDecoder::Find(Family family, std::uint32_t key) const {
    // Callers must build the key the way Add does. nullptr means no instruction has this encoding.
    const auto found = entries_.find(static_cast<std::uint32_t>(family) << 24 | key);
    return found == entries_.end() ? nullptr : &found->second;
}

InstructionDecoder::InstructionDecoder() {
    namespace T = OperandType;
    const InstructionRowTable& rows = InstructionRows();
    // Slot 0 is never registered, and rows without a mnemonic are skipped.
    for (int slot = 1; slot < kInstructionSlots; ++slot) {
        const InstructionEntry& row = rows[slot];
        if (row.mnemonic.empty())
            continue;
        const auto byteForm = static_cast<std::uint32_t>(row.ByteForm);
        const auto wordForm = static_cast<std::uint32_t>(row.WordForm);
        const auto immForm = static_cast<std::uint32_t>(row.ImmForm);
        const auto wordImmForm = static_cast<std::uint32_t>(row.WordImmForm);
        switch (row.type) {
        case T::RegisterOrValue:
            // The low two bits of a pair form's second byte carry register bits, so the mask drops
            // them here, as Decode does with b1 & 0xFC.
            Add(Family::Pair, byteForm & 0xFFFC, slot, OperandLayout::BytePair);
            Add(Family::Pair, wordForm & 0xFFFC, slot, OperandLayout::WordPair);
            // Only the top three bits of the value byte are opcode; the low five name the
            // register.
            Add(Family::Value8Bit, immForm & 0xE0, slot, OperandLayout::ByteValue);
            Add(Family::Value16Bit, wordImmForm, slot, OperandLayout::WordValue);
            break;
        case T::Value8:
            Add(Family::Value8Bit, immForm & 0xE1, slot, OperandLayout::Value8);
            break;
        case T::BytePair:
            Add(Family::Pair, byteForm & 0xFFFC, slot, OperandLayout::BytePair);
            break;
        case T::WordPairOrValue:
            Add(Family::Pair, wordForm & 0xFFFC, slot, OperandLayout::WordPair);
            Add(Family::Value16Bit, wordImmForm, slot, OperandLayout::WordValue);
            break;
        case T::WordPair:
            Add(Family::Pair, wordForm & 0xFFFC, slot, OperandLayout::WordPair);
            break;
        case T::PinWord:
            Add(Family::Pair, wordForm & 0xFFFC, slot, OperandLayout::PinWord);
            break;
        case T::Value16:
        case T::WordValue:
            Add(Family::Value16Bit, wordImmForm, slot, OperandLayout::WordValue);
            break;
        case T::ByteOrWord:
            Add(Family::OneRegister, byteForm, slot, OperandLayout::ByteRegister);
            Add(Family::OneRegister, wordForm, slot, OperandLayout::WordRegister);
            break;
        case T::OneByteRegister:
            Add(Family::OneRegister, byteForm, slot, OperandLayout::ByteRegister);
            break;
        case T::OneWordRegister:
            Add(Family::OneRegister, wordForm, slot, OperandLayout::WordRegister);
            break;
        case T::ShortWord:
            Add(Family::Short, byteForm, slot, OperandLayout::WordRegister);
            break;
        case T::ShortPin:
            Add(Family::Short, byteForm, slot, OperandLayout::Pin);
            break;
        case T::Jump: {
            // Only the decjnz and decjz patterns go to the Relative family. Every other jump is
            // keyed on its top bits (& 0xF80) as an absolute jump with an 11-bit target.
            const std::uint32_t relative = byteForm & kRelativeJumpMask;
            if (relative == kDecjnzPattern || relative == kDecjzPattern)
                Add(Family::Relative, relative, slot, OperandLayout::RelativeJump);
            else
                Add(Family::Absolute, byteForm & 0xF80, slot, OperandLayout::Jump);
            break;
        }
        case T::NoOperand:
            Add(Family::Single, byteForm & 0xFF, slot, OperandLayout::None);
            break;
        default: // directives emit data, not instructions
            break;
        }
    }
}

DecodedInstruction InstructionDecoder::Decode(const BoardMemory& memory,
                                              std::uint16_t address) const {
    DecodedInstruction decoded;
    for (int i = 0; i < 4; ++i)
        decoded.bytes[i] = memory.CodeByte(static_cast<std::uint16_t>(address + i));
    const std::uint32_t b0 = decoded.bytes[0];
    const std::uint32_t b1 = decoded.bytes[1];
    const std::uint32_t b2 = decoded.bytes[2];
    const std::uint32_t b3 = decoded.bytes[3];

    const Entry* entry = nullptr;
    int length = 1;
    // The first byte picks the family. Each branch builds the key the same way Add does and sets
    // the length and the operands that the family's encoding implies.
    if (b0 == 0x00) {
        // Register and 8-bit value; the constant-only forms use the whole second byte.
        const std::uint32_t key = (b1 & 0xE0) == 0xE0 ? b1 : b1 & 0xE0;
        entry = Find(Family::Value8Bit, key);
        length = 3;
        decoded.first = static_cast<int>(b1 & 0x1F);
        decoded.value = static_cast<std::uint16_t>(b2);
    } else if (b0 == 0x10) {
        entry = Find(Family::Pair, 0x1000 | (b1 & 0xFC));
        length = 3;
        // The first register takes two bits from b1 and three from b2. Example: b1 = 0x06 and b2 =
        // 0xA7 give first 2*8+5 = 21 and second 7.
        decoded.first = static_cast<int>((b1 & 3) * 8 + (b2 >> 5));
        decoded.second = static_cast<int>(b2 & 0x1F);
    } else if (b0 == 0x20 || b0 == 0x30) {
        // The key is the first byte shifted up, plus the top three bits of b1. The value sits high
        // byte first in b2 and b3.
        entry = Find(Family::Value16Bit, b0 << 8 | (b1 & 0xE0));
        length = 4;
        decoded.first = static_cast<int>(b1 & 0x1F);
        decoded.value = static_cast<std::uint16_t>(b2 << 8 | b3);
    } else if (b0 >= 0x38 && b0 <= 0x3F) {
        // One byte with no operands, so length stays 1.
        entry = Find(Family::Single, b0);
    } else if (b0 == 0x40 || b0 == 0x50 || b0 == 0x60 || b0 == 0x70) {
        entry = Find(Family::OneRegister, b0 << 8 | (b1 & 0xE0));
        length = 2;
        decoded.first = static_cast<int>(b1 & 0x1F);
    } else if (b0 == 0x80 || b0 == 0x90 || b0 == 0xA0) {
        // Example: b0 = 0x90 and b1 = 0x65 give key 0x900 | 3<<1 = 0x906 and first 5.
        entry = Find(Family::Short, b0 << 4 | (b1 >> 5) << 1);
        length = 2;
        decoded.first = static_cast<int>(b1 & 0x1F);
    } else if ((b0 & 0xC8) == 0x48 || (b0 & 0xC8) == 0xC8) {
        entry = Find(Family::Relative, (b0 & 0xC8) << 4);
        length = 2;
        // The register joins bits 0-2 of b0 with its bits 4-5, which move down to bits 3-4.
        // Example: b0 = 0x7B gives key 0x480 and first 3 | 0x18 = 27.
        decoded.first = static_cast<int>((b0 & 7) | (b0 & 0x30) >> 1);
        const int displacement = static_cast<std::int8_t>(b1);
        // The displacement counts from the end of this two-byte instruction. Example: at address
        // 0x100, b1 = 0xFE (-2) targets 0x100 itself.
        decoded.value = static_cast<std::uint16_t>((address + 2 + displacement) & kRomAddressMask);
    } else {
        entry = Find(Family::Absolute, (b0 & 0xF8) << 4);
        length = 2;
        // Example: b0 = 0x05 and b1 = 0x20 give key 0 and target 0x520.
        decoded.value = static_cast<std::uint16_t>((b0 & 7) << 8 | b1);
    }

    // With no entry, the length is 1 and the slot and layout keep their defaults, whatever operand
    // fields the branch already filled.
    if (entry == nullptr) {
        decoded.length = 1;
        return decoded;
    }
    decoded.slot = entry->slot;
    decoded.layout = entry->layout;
    if (entry->layout == OperandLayout::Value8)
        decoded.first = 0; // the second byte is all opcode
    decoded.length = length;
    return decoded;
}

} // namespace voklink
