// Disassembler: target ROM read back byte by byte over the link and turned into text lines —
// address, instruction bytes, mnemonic and operands — ten lines a page.
#include "analysis/MemoryAnalysis.h"

#include "assembler/Assembler.h"
#include "assembler/InstructionDecoder.h"
#include "assembler/OperandTypes.h"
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

// How a line of a family shows its operands: the register prefix, how many registers and
// whether a value follows.
struct ListingShape {
    char prefix;
    int operandCount;
    bool hasValue;
};

ListingShape ListingShapeOf(EncodingFamily family) {
    switch (family) {
    case EncodingFamily::ByteValue:
        return {'B', 1, true};
    case EncodingFamily::RegisterPair:
        return {'B', 2, false}; // the prefix by the layout: RegisterPairPrefix
    case EncodingFamily::WordValue:
        return {'w', 1, true};
    case EncodingFamily::ByteRegister:
        return {'b', 1, false};
    case EncodingFamily::RelativeJump:
        return {'b', 1, true}; // the displacement
    case EncodingFamily::WordRegister:
    case EncodingFamily::ShortWord:
        return {'W', 1, false};
    case EncodingFamily::ShortPin:
        return {'P', 1, false};
    case EncodingFamily::AbsoluteJump:
        return {'P', 0, true};
    case EncodingFamily::OneByte:
    case EncodingFamily::None:
        break;
    }
    return {' ', 0, false};
}

// Two byte registers, two word registers, or a pin and a word register.
char RegisterPairPrefix(OperandLayout layout) {
    return layout == OperandLayout::BytePair ? 'B' : layout == OperandLayout::PinWord ? 'p' : 'W';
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

// The decoder gives the family, its length, the operand fields and the opcode bits; the
// mnemonic is the table's first one with a form equal to those bits, as the listing has always
// named it (so jc reads back as "and", and decrement-and-jump with B8 and up finds none).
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
    if (family == EncodingFamily::None)
        return Hex4(InstrAddress) + " : " + Hex2(b0) + "not interpretable";
    const DecodedInstruction decoded = TableDecoder().Decode(b, InstrAddress);
    const std::string mnemonic = assembler_.MnemonicForOpcode(decoded.opcode);

    ListingShape shape = ListingShapeOf(family);
    // The constant-only group ("enable") has no register, and an unknown byte of it still
    // makes a line, with an empty mnemonic.
    const bool valueOnly = decoded.encoding == Encoding::Value8;
    if (valueOnly)
        shape.operandCount = 0;
    if (mnemonic.empty() && !valueOnly)
        return Hex4(InstrAddress) + " : " + Hex2(b0) + "not interpretable";
    if (family == EncodingFamily::RegisterPair)
        shape.prefix = RegisterPairPrefix(decoded.layout);
    // A decrement-and-jump shows its displacement as stored, not the target.
    const std::int32_t value = family == EncodingFamily::RelativeJump ? b[1] : decoded.value;
    return FormatDisasmLine(b[0], b[1], b[2], b[3], length, mnemonic, shape.prefix, decoded.first,
                            decoded.second, shape.operandCount, value, shape.hasValue);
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
