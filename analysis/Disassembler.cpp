// Disassembler: target ROM read back byte by byte over the link and turned into text lines —
// address, instruction bytes, mnemonic and operands — ten lines a page.
#include "analysis/MemoryAnalysis.h"

#include "assembler/Assembler.h"
#include "link/HexText.h"
#include "link/TargetLink.h"
#include "platform/Dialogs.h"

#include <array>

namespace voklink {
namespace {

constexpr int kMnemonicColumn = 20;
constexpr int kOperandColumn = 30;

std::string Hex2(int value) {
    return HexText(static_cast<std::int16_t>(value), 2);
}

std::string Hex4(int value) {
    return HexText(static_cast<std::int16_t>(value), 4);
}

// The families of first bytes, in the order they are tried.
enum class Family {
    ByteValue,       // 0x00: B register and an 8-bit value; the "enable" group
    RegisterPair,    // 0x10: two registers
    WordValue,       // 0x20, 0x30: w register and a 16-bit value
    ByteRegister,    // 0x40, 0x50: one b register
    WordRegister,    // 0x60, 0x70: one W register
    ShortWord,       // 0x80, 0x90: one W register, short form
    ShortPin,        // 0xA0: one pin, short form
    OneByte,         // 0x38..0x3F: no operand
    RelativeJump,    // b0 & 0xC8 = 0xC8 or 0x48: register in b0, displacement in b1
    AbsoluteJump,    // b0 & 0xF8 one of the jump groups: target in b0 and b1
    NotInterpretable // no row applies
};

Family FamilyOf(std::uint8_t b0) {
    switch (b0) {
    case 0x00:
        return Family::ByteValue;
    case 0x10:
        return Family::RegisterPair;
    case 0x20:
    case 0x30:
        return Family::WordValue;
    case 0x40:
    case 0x50:
        return Family::ByteRegister;
    case 0x60:
    case 0x70:
        return Family::WordRegister;
    case 0x80:
    case 0x90:
        return Family::ShortWord;
    case 0xA0:
        return Family::ShortPin;
    default:
        break;
    }
    if (b0 >= 0x38 && b0 <= 0x3F)
        return Family::OneByte;
    if ((b0 & 0xC8) == 0xC8 || (b0 & 0xC8) == 0x48)
        return Family::RelativeJump;
    switch (b0 & 0xF8) {
    case 0xB0:
    case 0xC0:
    case 0xD0:
    case 0xE0:
    case 0xF0:
    case 0x08:
    case 0x18:
    case 0x28:
        return Family::AbsoluteJump;
    default:
        return Family::NotInterpretable;
    }
}

int LengthOf(Family family) {
    switch (family) {
    case Family::ByteValue:
    case Family::RegisterPair:
        return 3;
    case Family::WordValue:
        return 4;
    case Family::ByteRegister:
    case Family::WordRegister:
    case Family::ShortWord:
    case Family::ShortPin:
    case Family::RelativeJump:
    case Family::AbsoluteJump:
        return 2;
    case Family::OneByte:
    case Family::NotInterpretable:
        return 1;
    }
    return 1;
}

bool IsPinPrefix(char prefix) {
    return prefix == 'p' || prefix == 'P';
}

bool IsWordPrefix(char prefix) {
    return prefix == 'w' || prefix == 'W';
}

} // namespace

bool MemoryAnalysis::FetchRomByte() {
    bool firstRequestAnswered = false;
    for (int request = 0; request <= kRomByteRepeats; ++request) {
        // A repeat finds the board again: the failed read before it closed the link.
        /* @2 address low; @3 address high */
        link_.SendCommand(CmdReadRom, static_cast<std::uint8_t>(RomAddress & 0xFF),
                          static_cast<std::uint8_t>(RomAddress >> 8 & 0xFF));
        if (link_.PollReply()) {
            CurrentByte = Reply(1);
            firstRequestAnswered = request == 0;
            break;
        }
    }
    ++RomAddress;
    return firstRequestAnswered;
}

void MemoryAnalysis::Disassemble() {
    RomAddress = 0;
    do {
        SetOutput({});
        for (int line = 0; line < kLinesPerPage; ++line) {
            InstrAddress = static_cast<std::uint16_t>(RomAddress);
            DisassembleOne();
        }
    } while (AskToGoOn("next 10 lines?", "Disassembler"));
}

void MemoryAnalysis::DisassembleOne() {
    std::string line;
    if (FetchRomByte())
        line = DecodeInstruction(CurrentByte);
    else
        dialogs_.ShowMessage("read ROM error at :" + Hex4(InstrAddress), kApplicationTitle,
                             MessageButtons::Ok, false);
    AppendOutput(line + "\r\n");
}

std::string MemoryAnalysis::DecodeInstruction(std::uint8_t b0) {
    const Family family = FamilyOf(b0);
    const int length = LengthOf(family);
    std::array<std::uint8_t, 4> b{b0, 0, 0, 0};
    // Only the first byte's result counts; a later byte that did not come keeps what the
    // fetch left in CurrentByte.
    for (int i = 1; i < length; ++i) {
        FetchRomByte();
        b[static_cast<std::size_t>(i)] = CurrentByte;
    }

    std::string mnemonic;
    char prefix = ' ';
    int first = 0;
    int second = 0;
    int operandCount = 1;
    std::int32_t value = 0;
    bool hasValue = false;
    bool enableGroup = false;
    switch (family) {
    case Family::ByteValue:
        mnemonic = assembler_.MnemonicForOpcode(b[1] & 0xE0);
        if (mnemonic == "enable") {
            // The group's own byte tells its instructions apart; it has no register.
            enableGroup = true;
            mnemonic = assembler_.MnemonicForOpcode(b[1]);
            operandCount = 0;
        }
        prefix = 'B';
        first = b[1] & 0x1F;
        value = b[2];
        hasValue = true;
        break;
    case Family::RegisterPair: {
        const std::int32_t key = 0x1000 + (b[1] & 0xFC);
        mnemonic = assembler_.MnemonicForOpcode(key);
        prefix = key < 0x1040 ? 'B' : key < 0x1080 ? 'W' : 'p';
        operandCount = 2;
        first = (b[1] & 3) * 8 + (b[2] & 0xE0) / 32;
        second = b[2] & 0x1F;
        break;
    }
    case Family::WordValue:
        mnemonic = assembler_.MnemonicForOpcode(b0 * 256 + (b[1] & 0xE0));
        prefix = 'w';
        first = b[1] & 0x1F;
        value = b[2] * 256 + b[3];
        hasValue = true;
        break;
    case Family::ByteRegister:
    case Family::WordRegister:
        mnemonic = assembler_.MnemonicForOpcode(b0 * 256 + (b[1] & 0xE0));
        prefix = family == Family::ByteRegister ? 'b' : 'W';
        first = b[1] & 0x1F;
        break;
    case Family::ShortWord:
    case Family::ShortPin:
        mnemonic = assembler_.MnemonicForOpcode(b0 * 16 + (b[1] & 0xE0) / 16);
        prefix = family == Family::ShortWord ? 'W' : 'P';
        first = b[1] & 0x1F;
        break;
    case Family::OneByte:
        mnemonic = assembler_.MnemonicForOpcode(b0);
        operandCount = 0;
        break;
    case Family::RelativeJump:
        mnemonic = assembler_.MnemonicForOpcode((b0 & 0xF8) * 16);
        prefix = 'b';
        first = b0 & 7;
        value = b[1];
        hasValue = true;
        break;
    case Family::AbsoluteJump:
        mnemonic = assembler_.MnemonicForOpcode((b0 & 0xF8) * 16);
        prefix = 'P';
        operandCount = 0;
        value = (b0 & 7) * 256 + b[1];
        hasValue = true;
        break;
    case Family::NotInterpretable:
        break;
    }

    // In the "enable" group an unknown byte still makes a line, with an empty mnemonic.
    if (family == Family::NotInterpretable || (mnemonic.empty() && !enableGroup))
        return Hex4(InstrAddress) + " : " + Hex2(b0) + "not interpretable";
    return FormatDisasmLine(b[0], b[1], b[2], b[3], length, mnemonic, prefix, first, second,
                            operandCount, value, hasValue);
}

std::string MemoryAnalysis::FormatDisasmLine(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2,
                                             std::uint8_t b3, int length,
                                             const std::string& mnemonic, char prefix, int first,
                                             int second, int operandCount, std::int32_t value,
                                             bool hasValue) const {
    std::string line = Hex4(InstrAddress) + " : " + Hex2(b0);
    if (length > 1)
        line += " " + Hex2(b1);
    if (length > 2)
        line += " " + Hex2(b2);
    if (length == 4)
        line += " " + Hex2(b3);
    if (line.size() < kMnemonicColumn)
        line.resize(kMnemonicColumn, ' ');
    line += mnemonic;
    if (line.size() < kOperandColumn)
        line.resize(kOperandColumn, ' ');

    if (operandCount > 0)
        line += prefix + Hex2(first);
    if (operandCount == 2)
        return line + "," + (IsPinPrefix(prefix) ? 'W' : prefix) + Hex2(second);
    if (!hasValue)
        return line;
    if (IsPinPrefix(prefix))
        return line + HexText32(value, 4);
    if (IsWordPrefix(prefix))
        return line + "," + HexText32(value, 4);
    return line + "," + Hex2(value);
}

} // namespace voklink
