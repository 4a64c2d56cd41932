// Disassembler: target ROM read back byte by byte over the link and turned into text lines —
// address, instruction bytes, mnemonic and operands — ten lines a page.
#include "analysis/MemoryAnalysis.h"

#include "assembler/Assembler.h"
#include "assembler/InstructionDecoder.h"
#include "link/HexText.h"
#include "link/TargetLink.h"
#include "platform/Dialogs.h"

#include <array>

namespace voklink {
namespace {

constexpr int kMnemonicColumn = 20;
constexpr int kOperandColumn = 30;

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

// The decoder gives the family, its length and the operand fields; the mnemonic is the
// table's first one with a form equal to the family's key, as the listing has always named
// it (so jc reads back as "and", and decrement-and-jump with B8 and up finds none).
std::string MemoryAnalysis::DecodeInstruction(std::uint8_t b0) {
    const EncodingFamily family = FamilyOf(b0);
    const int length = EncodedLength(family);
    std::array<std::uint8_t, 4> b{b0, 0, 0, 0};
    // Only the first byte's result counts; a later byte that did not come keeps what the
    // fetch left in CurrentByte.
    for (int i = 1; i < length; ++i) {
        FetchRomByte();
        b[static_cast<std::size_t>(i)] = CurrentByte;
    }
    const DecodedInstruction decoded = TableDecoder().Decode(b, InstrAddress);

    std::string mnemonic;
    char prefix = ' ';
    int operandCount = 1;
    std::int32_t value = decoded.value;
    bool hasValue = false;
    bool enableGroup = false;
    switch (family) {
    case EncodingFamily::ByteValue:
        mnemonic = assembler_.MnemonicForOpcode(b[1] & 0xE0);
        if (mnemonic == "enable") {
            // The group's own byte tells its instructions apart; it has no register.
            enableGroup = true;
            mnemonic = assembler_.MnemonicForOpcode(b[1]);
            operandCount = 0;
        }
        prefix = 'B';
        hasValue = true;
        break;
    case EncodingFamily::RegisterPair: {
        const std::int32_t key = 0x1000 + (b[1] & 0xFC);
        mnemonic = assembler_.MnemonicForOpcode(key);
        prefix = key < 0x1040 ? 'B' : key < 0x1080 ? 'W' : 'p';
        operandCount = 2;
        break;
    }
    case EncodingFamily::WordValue:
        mnemonic = assembler_.MnemonicForOpcode(b0 * 256 + (b[1] & 0xE0));
        prefix = 'w';
        hasValue = true;
        break;
    case EncodingFamily::ByteRegister:
    case EncodingFamily::WordRegister:
        mnemonic = assembler_.MnemonicForOpcode(b0 * 256 + (b[1] & 0xE0));
        prefix = family == EncodingFamily::ByteRegister ? 'b' : 'W';
        break;
    case EncodingFamily::ShortWord:
    case EncodingFamily::ShortPin:
        mnemonic = assembler_.MnemonicForOpcode(b0 * 16 + (b[1] & 0xE0) / 16);
        prefix = family == EncodingFamily::ShortWord ? 'W' : 'P';
        break;
    case EncodingFamily::OneByte:
        mnemonic = assembler_.MnemonicForOpcode(b0);
        operandCount = 0;
        break;
    case EncodingFamily::RelativeJump:
        mnemonic = assembler_.MnemonicForOpcode((b0 & 0xF8) * 16);
        prefix = 'b';
        value = b[1]; // the displacement as stored, not the target
        hasValue = true;
        break;
    case EncodingFamily::AbsoluteJump:
        mnemonic = assembler_.MnemonicForOpcode((b0 & 0xF8) * 16);
        prefix = 'P';
        operandCount = 0;
        hasValue = true;
        break;
    case EncodingFamily::None:
        break;
    }

    // In the "enable" group an unknown byte still makes a line, with an empty mnemonic.
    if (family == EncodingFamily::None || (mnemonic.empty() && !enableGroup))
        return Hex4(InstrAddress) + " : " + Hex2(b0) + "not interpretable";
    return FormatDisasmLine(b[0], b[1], b[2], b[3], length, mnemonic, prefix, decoded.first,
                            decoded.second, operandCount, value, hasValue);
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
