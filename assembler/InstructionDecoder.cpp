// InstructionDecoder: the families of encodings, and the keys within them built from the
// instruction table's forms.
#include "assembler/InstructionDecoder.h"

#include "assembler/InstructionTable.h"

#include <algorithm>

namespace voklink {

EncodingFamily FamilyOf(std::uint8_t b0) {
    switch (b0) {
    case 0x00:
        return EncodingFamily::ByteValue;
    case 0x10:
        return EncodingFamily::RegisterPair;
    case 0x20:
    case 0x30:
        return EncodingFamily::WordValue;
    case 0x40:
    case 0x50:
        return EncodingFamily::ByteRegister;
    case 0x60:
    case 0x70:
        return EncodingFamily::WordRegister;
    case 0x80:
    case 0x90:
        return EncodingFamily::ShortWord;
    case 0xA0:
        return EncodingFamily::ShortPin;
    default:
        break;
    }
    if (b0 >= 0x38 && b0 <= 0x3F)
        return EncodingFamily::OneByte;
    if ((b0 & 0xC8) == 0xC8 || (b0 & 0xC8) == 0x48)
        return EncodingFamily::RelativeJump;
    switch (b0 & 0xF8) {
    case 0xB0:
    case 0xC0:
    case 0xD0:
    case 0xE0:
    case 0xF0:
    case 0x08:
    case 0x18:
    case 0x28:
        return EncodingFamily::AbsoluteJump;
    default:
        return EncodingFamily::None;
    }
}

int EncodedLength(EncodingFamily family) {
    switch (family) {
    case EncodingFamily::ByteValue:
    case EncodingFamily::RegisterPair:
        return 3;
    case EncodingFamily::WordValue:
        return 4;
    case EncodingFamily::ByteRegister:
    case EncodingFamily::WordRegister:
    case EncodingFamily::ShortWord:
    case EncodingFamily::ShortPin:
    case EncodingFamily::RelativeJump:
    case EncodingFamily::AbsoluteJump:
        return 2;
    case EncodingFamily::OneByte:
    case EncodingFamily::None:
        return 1;
    }
    return 1;
}

// Register-and-one-register encodings share one key space (their first byte is in the key),
// as do the two short forms; the callers use ByteRegister and ShortWord for them.
void InstructionDecoder::Add(EncodingFamily family, std::uint32_t key, int slot,
                             OperandLayout layout) {
    // The first slot with a key wins, as in the table's own opcode lookup (jmp before goto,
    // mov before la).
    entries_.emplace(static_cast<std::uint32_t>(family) << 24 | key, Entry{slot, layout});
}

const InstructionDecoder::Entry* InstructionDecoder::Find(EncodingFamily family,
                                                          std::uint32_t key) const {
    const auto found = entries_.find(static_cast<std::uint32_t>(family) << 24 | key);
    return found == entries_.end() ? nullptr : &found->second;
}

InstructionDecoder::InstructionDecoder() {
    namespace T = OperandType;
    const InstructionRowTable& rows = InstructionRows();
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
            Add(EncodingFamily::RegisterPair, byteForm & 0xFFFC, slot, OperandLayout::BytePair);
            Add(EncodingFamily::RegisterPair, wordForm & 0xFFFC, slot, OperandLayout::WordPair);
            Add(EncodingFamily::ByteValue, immForm & 0xE0, slot, OperandLayout::ByteValue);
            Add(EncodingFamily::WordValue, wordImmForm, slot, OperandLayout::WordValue);
            break;
        case T::Value8:
            Add(EncodingFamily::ByteValue, immForm & 0xE1, slot, OperandLayout::Value8);
            break;
        case T::BytePair:
            Add(EncodingFamily::RegisterPair, byteForm & 0xFFFC, slot, OperandLayout::BytePair);
            break;
        case T::WordPairOrValue:
            Add(EncodingFamily::RegisterPair, wordForm & 0xFFFC, slot, OperandLayout::WordPair);
            Add(EncodingFamily::WordValue, wordImmForm, slot, OperandLayout::WordValue);
            break;
        case T::WordPair:
            Add(EncodingFamily::RegisterPair, wordForm & 0xFFFC, slot, OperandLayout::WordPair);
            break;
        case T::PinWord:
            Add(EncodingFamily::RegisterPair, wordForm & 0xFFFC, slot, OperandLayout::PinWord);
            break;
        case T::Value16:
        case T::WordValue:
            Add(EncodingFamily::WordValue, wordImmForm, slot, OperandLayout::WordValue);
            break;
        case T::ByteOrWord:
            Add(EncodingFamily::ByteRegister, byteForm, slot, OperandLayout::ByteRegister);
            Add(EncodingFamily::ByteRegister, wordForm, slot, OperandLayout::WordRegister);
            break;
        case T::OneByteRegister:
            Add(EncodingFamily::ByteRegister, byteForm, slot, OperandLayout::ByteRegister);
            break;
        case T::OneWordRegister:
            Add(EncodingFamily::ByteRegister, wordForm, slot, OperandLayout::WordRegister);
            break;
        case T::ShortWord:
            Add(EncodingFamily::ShortWord, byteForm, slot, OperandLayout::WordRegister);
            break;
        case T::ShortPin:
            Add(EncodingFamily::ShortWord, byteForm, slot, OperandLayout::Pin);
            break;
        case T::Jump: {
            const std::uint32_t relative = byteForm & kRelativeJumpMask;
            if (relative == kDecjnzPattern || relative == kDecjzPattern)
                Add(EncodingFamily::RelativeJump, relative, slot, OperandLayout::RelativeJump);
            else
                Add(EncodingFamily::AbsoluteJump, byteForm & 0xF80, slot, OperandLayout::Jump);
            break;
        }
        case T::NoOperand:
            Add(EncodingFamily::OneByte, byteForm & 0xFF, slot, OperandLayout::None);
            break;
        default: // directives emit data, not instructions
            break;
        }
    }
}

const InstructionDecoder& TableDecoder() {
    static const InstructionDecoder decoder;
    return decoder;
}

DecodedInstruction InstructionDecoder::Decode(std::span<const std::uint8_t, 4> bytes,
                                              std::uint16_t address) const {
    DecodedInstruction decoded;
    std::copy(bytes.begin(), bytes.end(), decoded.bytes.begin());
    const std::uint32_t b0 = bytes[0];
    const std::uint32_t b1 = bytes[1];
    const std::uint32_t b2 = bytes[2];
    const std::uint32_t b3 = bytes[3];

    decoded.family = FamilyOf(bytes[0]);
    const Entry* entry = nullptr;
    switch (decoded.family) {
    case EncodingFamily::ByteValue: {
        // Register and 8-bit value; the constant-only forms use the whole second byte.
        const std::uint32_t key = (b1 & 0xE0) == 0xE0 ? b1 : b1 & 0xE0;
        entry = Find(EncodingFamily::ByteValue, key);
        decoded.first = static_cast<int>(b1 & 0x1F);
        decoded.value = static_cast<std::uint16_t>(b2);
        break;
    }
    case EncodingFamily::RegisterPair:
        entry = Find(EncodingFamily::RegisterPair, 0x1000 | (b1 & 0xFC));
        decoded.first = static_cast<int>((b1 & 3) * 8 + (b2 >> 5));
        decoded.second = static_cast<int>(b2 & 0x1F);
        break;
    case EncodingFamily::WordValue:
        entry = Find(EncodingFamily::WordValue, b0 << 8 | (b1 & 0xE0));
        decoded.first = static_cast<int>(b1 & 0x1F);
        decoded.value = static_cast<std::uint16_t>(b2 << 8 | b3);
        break;
    case EncodingFamily::ByteRegister:
    case EncodingFamily::WordRegister:
        entry = Find(EncodingFamily::ByteRegister, b0 << 8 | (b1 & 0xE0));
        decoded.first = static_cast<int>(b1 & 0x1F);
        break;
    case EncodingFamily::ShortWord:
    case EncodingFamily::ShortPin:
        entry = Find(EncodingFamily::ShortWord, b0 << 4 | (b1 >> 5) << 1);
        decoded.first = static_cast<int>(b1 & 0x1F);
        break;
    case EncodingFamily::OneByte:
        entry = Find(EncodingFamily::OneByte, b0);
        break;
    case EncodingFamily::RelativeJump: {
        entry = Find(EncodingFamily::RelativeJump, (b0 & 0xC8) << 4);
        decoded.first = static_cast<int>((b0 & 7) | (b0 & 0x30) >> 1);
        // The second byte is a signed displacement, -128..127.
        const int displacement = static_cast<int>(b1) - (b1 >= 0x80 ? 0x100 : 0);
        decoded.value = static_cast<std::uint16_t>((address + 2 + displacement) & 0x07FF);
        break;
    }
    case EncodingFamily::AbsoluteJump:
        entry = Find(EncodingFamily::AbsoluteJump, (b0 & 0xF8) << 4);
        decoded.value = static_cast<std::uint16_t>((b0 & 7) << 8 | b1);
        break;
    case EncodingFamily::None:
        break;
    }

    if (entry == nullptr)
        return decoded;
    decoded.slot = entry->slot;
    decoded.layout = entry->layout;
    decoded.word = IsWordLayout(entry->layout);
    if (entry->layout == OperandLayout::Value8)
        decoded.first = 0; // the second byte is all opcode
    decoded.length = EncodedLength(decoded.family);
    return decoded;
}

} // namespace voklink
