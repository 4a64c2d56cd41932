// InstructionDecoder: the families of encodings, and the keys within them built from the
// instruction table's forms.
#include "assembler/InstructionDecoder.h"

#include "assembler/InstructionTable.h"

#include <algorithm>

namespace voklink {

// The exact first bytes are tested first; other bytes fall to the mask tests: 0x3A is one-byte,
// 0x4A (0x4A & 0xC8 = 0x48) a relative jump, 0xC3 (0xC3 & 0xF8 = 0xC0) an absolute jump, and 0x41
// none.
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

// The encoding whose bytes a first byte of the family begins (the 0x00 family's two encodings
// have one length).
int EncodedLength(EncodingFamily family) {
    // None gives 1, so a caller stepping through unknown bytes moves on by one byte.
    switch (family) {
    case EncodingFamily::ByteValue:
        return DescribeEncoding(Encoding::RegisterValue8).length;
    case EncodingFamily::RegisterPair:
        return DescribeEncoding(Encoding::RegisterPair).length;
    case EncodingFamily::WordValue:
        return DescribeEncoding(Encoding::RegisterValue16).length;
    case EncodingFamily::ByteRegister:
    case EncodingFamily::WordRegister:
        return DescribeEncoding(Encoding::OneRegister).length;
    case EncodingFamily::ShortWord:
    case EncodingFamily::ShortPin:
        return DescribeEncoding(Encoding::ShortForm).length;
    case EncodingFamily::OneByte:
        return DescribeEncoding(Encoding::OneByte).length;
    case EncodingFamily::RelativeJump:
        return DescribeEncoding(Encoding::RelativeJump).length;
    case EncodingFamily::AbsoluteJump:
        return DescribeEncoding(Encoding::AbsoluteJump).length;
    case EncodingFamily::None:
        break;
    }
    return 1;
}

void InstructionDecoder::Add(int slot, const InstructionEntry& row, const OperandForm& form) {
    // The encoding goes in the top byte of the map key, so equal opcode bits under two encodings
    // stay apart. emplace leaves an existing entry in place, and slots are added in rising order,
    // so the lower slot keeps a shared key.
    const auto key =
        static_cast<std::uint32_t>(FormValue(row, form)) & DescribeEncoding(form.encoding).keyMask;
    // The first slot with a key wins, as in the table's own opcode lookup (jmp before goto,
    // mov before la).
    entries_.emplace(static_cast<std::uint32_t>(form.encoding) << 24 | key,
                     Entry{slot, form.layout, form.encoding});
}

const InstructionDecoder::Entry* InstructionDecoder::Find(Encoding encoding,
                                                          std::uint32_t key) const {
    const auto found = entries_.find(static_cast<std::uint32_t>(encoding) << 24 | key);
    return found == entries_.end() ? nullptr : &found->second;
}

// Every form of every row is a key of its encoding; directives have none.
InstructionDecoder::InstructionDecoder() {
    // Slot 0 and rows without a mnemonic add nothing.
    const InstructionRowTable& rows = InstructionRows();
    for (int slot = 1; slot < kInstructionSlots; ++slot) {
        if (rows[slot].mnemonic.empty())
            continue;
        for (const OperandForm& form : FormsOf(rows[slot]))
            Add(slot, rows[slot], form);
    }
}

const InstructionDecoder& TableDecoder() {
    // A function-local static: built on the first call, and the language guards its initialization
    // against concurrent first calls.
    static const InstructionDecoder decoder;
    return decoder;
}

namespace {

// Sets the encoding the first bytes select and the operand fields as it places them; returns the
// key of its opcode bits.
std::uint32_t ReadEncoding(DecodedInstruction& decoded, std::uint16_t address) {
    // All four bytes are read whatever the encoding's length; Decode's span always supplies four.
    const std::uint32_t b0 = decoded.bytes[0];
    const std::uint32_t b1 = decoded.bytes[1];
    const std::uint32_t b2 = decoded.bytes[2];
    const std::uint32_t b3 = decoded.bytes[3];
    std::uint32_t key = 0;
    switch (decoded.family) {
    case EncodingFamily::ByteValue:
        // Register and 8-bit value; the constant-only forms use the whole second byte.
        decoded.encoding = (b1 & 0xE0) == 0xE0 ? Encoding::Value8 : Encoding::RegisterValue8;
        // Value8 keys on the whole second byte (0xE5 gives 0xE5); RegisterValue8 on its top three
        // bits with the register below them (0x43 gives key 0x40, register 3).
        key = decoded.encoding == Encoding::Value8 ? b1 : b1 & 0xE0;
        decoded.first = static_cast<int>(b1 & 0x1F);
        decoded.value = static_cast<std::uint16_t>(b2);
        break;
    case EncodingFamily::RegisterPair:
        decoded.encoding = Encoding::RegisterPair;
        // Mirrors EmitRegisterPair: the first register's top two bits sit in b1 and its low three
        // in b2's top, so r1 = 13, r2 = 5 is b1 low bits 1, b2 0xA5, read back as 1 * 8 + 5 = 13
        // and 5.
        key = 0x1000 | (b1 & 0xFC);
        decoded.first = static_cast<int>((b1 & 3) * 8 + (b2 >> 5));
        decoded.second = static_cast<int>(b2 & 0x1F);
        break;
    case EncodingFamily::WordValue:
        decoded.encoding = Encoding::RegisterValue16;
        key = b0 << 8 | (b1 & 0xE0);
        decoded.first = static_cast<int>(b1 & 0x1F);
        // High byte first, as EmitRegisterValue16 writes it.
        decoded.value = static_cast<std::uint16_t>(b2 << 8 | b3);
        break;
    case EncodingFamily::ByteRegister:
    case EncodingFamily::WordRegister:
        decoded.encoding = Encoding::OneRegister;
        key = b0 << 8 | (b1 & 0xE0);
        decoded.first = static_cast<int>(b1 & 0x1F);
        break;
    case EncodingFamily::ShortWord:
    case EncodingFamily::ShortPin:
        decoded.encoding = Encoding::ShortForm;
        // EmitShortForm put F / 16 in b0 and F's bits 1 to 3 in b1's top three bits, so this
        // rebuilds F with bit 0 cleared.
        key = b0 << 4 | (b1 >> 5) << 1;
        decoded.first = static_cast<int>(b1 & 0x1F);
        break;
    case EncodingFamily::OneByte:
        decoded.encoding = Encoding::OneByte;
        key = b0;
        break;
    case EncodingFamily::RelativeJump: {
        decoded.encoding = Encoding::RelativeJump;
        // The key keeps only the 0xC8 bits; opcode keeps b0 & 0xF8, which also holds the
        // register's bits 3 and 4.
        key = (b0 & 0xC8) << 4;
        decoded.opcode = static_cast<std::int32_t>((b0 & 0xF8) << 4);
        // Undoes EmitRelativeJumpRegister: register 13 was stored as 5 in bits 0 to 2 and 0x10 in
        // bits 4 and 5, and 5 | 0x10 >> 1 gives 13.
        decoded.first = static_cast<int>((b0 & 7) | (b0 & 0x30) >> 1);
        // The second byte is a signed displacement, -128..127.
        const int displacement = static_cast<int>(b1) - (b1 >= 0x80 ? 0x100 : 0);
        // The target counts from the byte after the two-byte instruction and is kept to 11 bits:
        // at 0x0100 a second byte 0xFE (-2) gives 0x0100.
        decoded.value = static_cast<std::uint16_t>((address + 2 + displacement) & 0x07FF);
        break;
    }
    case EncodingFamily::AbsoluteJump:
        decoded.encoding = Encoding::AbsoluteJump;
        key = (b0 & 0xF8) << 4;
        // An 11-bit target from b0's low three bits and b1: b0 = 0xC3, b1 = 0x20 gives key 0xC00
        // and target 0x320.
        decoded.value = static_cast<std::uint16_t>((b0 & 7) << 8 | b1);
        break;
    case EncodingFamily::None:
        break;
    }
    return key;
}

} // namespace

DecodedInstruction InstructionDecoder::Decode(std::span<const std::uint8_t, 4> bytes,
                                              std::uint16_t address) const {
    DecodedInstruction decoded;
    std::copy(bytes.begin(), bytes.end(), decoded.bytes.begin());
    decoded.family = FamilyOf(bytes[0]);
    if (decoded.family == EncodingFamily::None)
        return decoded;
    const std::uint32_t key = ReadEncoding(decoded, address);
    // Relative jumps set their opcode in ReadEncoding, since their key drops the register bits
    // that opcode keeps.
    if (decoded.family != EncodingFamily::RelativeJump)
        decoded.opcode = static_cast<std::int32_t>(key);

    const Entry* entry = Find(decoded.encoding, key);
    // Bytes of a known family with no table form keep slot -1 and length 1, with family, encoding,
    // opcode and fields still filled in.
    if (entry == nullptr)
        return decoded;
    decoded.slot = entry->slot;
    decoded.layout = entry->layout;
    decoded.word = IsWordLayout(entry->layout);
    if (entry->layout == OperandLayout::Value8)
        decoded.first = 0; // the second byte is all opcode
    decoded.length = DescribeEncoding(entry->encoding).length;
    return decoded;
}

} // namespace voklink
