// Instruction encoders: the code pass's step for each operand type of an instruction. Each reads
// the operands, checks them and writes the row in the form they choose (OperandTypes.h).
#include "assembler/Assembler.h"
#include "assembler/PassText.h"

namespace voklink {
namespace {

// Used only by EncodeValue8. A constant above it goes through Abandon, passing the operand text,
// instead of Fail like the other range errors here.
constexpr std::int32_t kLargestValue8 = 32767; // type 1 converts its constant to 16 bits
// This is the bound for the B,const8 form in EncodeRegisterOrValue: 255 is written and 256 is
// refused with "value out of range". The W,const16 branch has no bound of its own.
constexpr std::int32_t kLargestByteValue = 255;
// These bounds apply to the signed byte that EncodeJump writes for decjnz/decjz. The byte is
// measured from the end of the 2-byte instruction, so -128 reaches 126 bytes before the
// instruction's first byte.
constexpr std::int32_t kShortestJump = -128;
constexpr std::int32_t kLongestJump = 127;

} // namespace

// B,B / B,const8 / W,W / W,const16: the first operand decides the width, the second whether a
// register or a constant follows.
bool Assembler::EncodeRegisterOrValue(std::string_view line, const InstructionEntry& row) {
    // Each ScanOperand call takes the next operand from line, so the two calls yield the first and
    // second operands in order. An absent operand comes back empty.
    const std::string_view first = ScanOperand(line);
    const std::string_view second = ScanOperand(line);
    if (first.empty() || second.empty())
        return Fail("parameter missing");
    // ByteOperand, WordOperand and ConstantOperand each leave their parsed value in OperandValue.
    // The first operand's value must be saved in r1 before the second check overwrites it.
    if (ByteOperand(first)) {
        const std::int32_t r1 = OperandValue;
        if (ByteOperand(second)) {
            // FormWithLayout picks the row's form with this layout, so the same step serves every
            // row of type 0 with that row's own opcode patterns.
            EmitForm(row, FormWithLayout(row, OperandLayout::BytePair), r1, OperandValue);
        } else if (ConstantOperand(second)) {
            // A constant after a byte register must fit one byte. This range check is only made on
            // the byte path.
            if (OperandValue > kLargestByteValue)
                return Fail(Joined("value out of range -> ", second), second);
            EmitForm(row, FormWithLayout(row, OperandLayout::ByteValue), r1, OperandValue);
        } else {
            return Fail(Joined("syntax error parameter 2  : ", line));
        }
    } else if (WordOperand(first)) {
        const std::int32_t r1 = OperandValue;
        if (WordOperand(second))
            EmitForm(row, FormWithLayout(row, OperandLayout::WordPair), r1, OperandValue);
        else if (ConstantOperand(second))
            EmitForm(row, FormWithLayout(row, OperandLayout::WordValue), r1, OperandValue);
        else
            return Fail(Joined("syntax error parameter 2  : ", line));
    } else {
        // The first operand must be a register, because it fixes the width. A constant in first
        // place is refused here.
        return Fail(Joined("1 parameter error = ", line));
    }
    return true;
}

// Type 1 (enable, netadr) takes one constant. It is written with the ImmForm's Value8 encoding.
bool Assembler::EncodeValue8(std::string_view line, const InstructionEntry& row) {
    const std::string_view operand = ScanOperand(line);
    if (operand.empty())
        return Fail("parameter missing");
    if (!ConstantOperand(operand))
        return Fail(Joined("syntax error parameter 2  : ", line));
    if (OperandValue > kLargestValue8)
        Abandon(Joined("value above 32767 not allowed :", operand), operand);
    // Value8 has no register, so 0 fills the register argument and the constant goes second.
    EmitForm(row, FormWithLayout(row, OperandLayout::Value8), 0, OperandValue);
    return true;
}

// Type 2 (readram, writeram) takes two byte registers. They are checked in order so the message
// names the one that failed.
bool Assembler::EncodeBytePair(std::string_view line, const InstructionEntry& row) {
    const std::string_view first = ScanOperand(line);
    const std::string_view second = ScanOperand(line);
    if (first.empty() || second.empty())
        return Fail("parameter missing");
    if (!ByteOperand(first))
        return Fail(Joined("1. Parameter error : ", line));
    const std::int32_t r1 = OperandValue;
    if (!ByteOperand(second))
        return Fail(Joined("2. parameter error : ", line));
    EmitForm(row, FormWithLayout(row, OperandLayout::BytePair), r1, OperandValue);
    return true;
}

// W,W / W,const16; la takes a label's address where the others take a constant.
bool Assembler::EncodeWordPairOrValue(std::string_view line, const InstructionEntry& row) {
    const std::string_view first = ScanOperand(line);
    const std::string_view second = ScanOperand(line);
    if (first.empty() || second.empty())
        return Fail("parameter missing");
    if (!WordOperand(first))
        return Fail(Joined("1 parameter error = ", line));
    const std::int32_t r1 = OperandValue;
    if (WordOperand(second)) {
        EmitForm(row, FormWithLayout(row, OperandLayout::WordPair), r1, OperandValue);
        return true;
    }
    const bool constant = ConstantOperand(second);
    // For la, the second operand must name a label, and FindLabel leaves that label's address in
    // OperandValue for the W,const16 form. Every other mnemonic of this type needs a constant
    // there.
    if (MnemonicIndex == kLaSlot) {
        if (!FindLabel(second))
            return Fail(Joined("label does't exists : ", line));
    } else if (!constant) {
        return Fail(Joined("syntax error parameter 2  : ", line));
    }
    EmitForm(row, FormWithLayout(row, OperandLayout::WordValue), r1, OperandValue);
    return true;
}

// W,W and pin,W: the row's one form says which the first operand is.
bool Assembler::EncodeRegisterPair(std::string_view line, const InstructionEntry& row) {
    const std::string_view first = ScanOperand(line);
    const std::string_view second = ScanOperand(line);
    if (first.empty() || second.empty())
        return Fail("parameter missing");
    // Types 4 and 5 share this step and each has a single form. Its layout, PinWord or WordPair,
    // decides whether the first operand is parsed as a pin or as a word register.
    const OperandForm& form = FormsOf(row).front();
    const bool firstFits =
        form.layout == OperandLayout::PinWord ? PinOperand(first) : WordOperand(first);
    if (!firstFits)
        return Fail("parameter error");
    const std::int32_t r1 = OperandValue;
    if (!WordOperand(second))
        return Fail("parameter error");
    EmitForm(row, form, r1, OperandValue);
    return true;
}

// Type 20 (state, config) takes a word register and a constant, with no register-pair alternative.
bool Assembler::EncodeWordValue(std::string_view line, const InstructionEntry& row) {
    const std::string_view first = ScanOperand(line);
    const std::string_view second = ScanOperand(line);
    if (first.empty() || second.empty())
        return Fail("parameter missing");
    if (!WordOperand(first))
        return Fail(Joined("1 parameter error -> ", first), first);
    const std::int32_t r1 = OperandValue;
    if (!ConstantOperand(second))
        return Fail(Joined("syntax error parameter 2  : ", line));
    EmitForm(row, FormWithLayout(row, OperandLayout::WordValue), r1, OperandValue);
    return true;
}

// Type 6 (setup, pause) takes one constant. It is written in the 4-byte W,const16 encoding with 0
// in the register position.
bool Assembler::EncodeValue16(std::string_view line, const InstructionEntry& row) {
    const std::string_view operand = ScanOperand(line);
    if (operand.empty())
        return Fail("parameter missing");
    if (!ConstantOperand(operand))
        return Fail(Joined("syntax error parameter 2  : ", line));
    EmitForm(row, FormWithLayout(row, OperandLayout::WordValue), 0, OperandValue);
    return true;
}

// Maps a one-operand layout to its parser. Any other layout never fits, so such forms are passed
// over.
bool Assembler::OneOperandFits(OperandLayout layout, std::string_view operand) {
    switch (layout) {
    case OperandLayout::ByteRegister:
        return ByteOperand(operand);
    case OperandLayout::WordRegister:
        return WordOperand(operand);
    case OperandLayout::Pin:
        return PinOperand(operand);
    default:
        return false;
    }
}

// One register or pin: the first of the row's forms that the operand fits is written.
bool Assembler::EncodeOneOperand(std::string_view line, const InstructionEntry& row) {
    const std::string_view operand = ScanOperand(line);
    if (operand.empty())
        return Fail("1. parameter missing");
    // Forms are tried in table order, so for type 7 the byte-register form comes before the
    // word-register form. The operand's value goes in the first argument.
    for (const OperandForm& form : FormsOf(row)) {
        if (OneOperandFits(form.layout, operand)) {
            EmitForm(row, form, OperandValue, 0);
            return true;
        }
    }
    const bool byteOnly = row.type == OperandType::OneByteRegister;
    return Fail(Joined(byteOnly ? "Paremeter error : " : "paremeter error : ", line));
}

// label, or for decrement-and-jump B,label with the label at most 128 bytes back or 127 on.
bool Assembler::EncodeJump(std::string_view line, const InstructionEntry& row) {
    // For type 12, FormsOf yields one form. It is the relative one for decjnz/decjz and the
    // absolute one for every other jump.
    const OperandForm& form = FormsOf(row).front();
    if (form.encoding == Encoding::RelativeJump) {
        const std::string_view first = ScanOperand(line);
        const std::string_view second = ScanOperand(line);
        if (first.empty() || second.empty())
            return Fail("parameter missing");
        if (!ByteOperand(first))
            return Fail("Par 1. error", first);
        const std::int32_t r = OperandValue;
        // Read before anything is emitted, so address is the instruction's first byte.
        const std::int32_t address = LocationCounter;
        // The register's byte goes out before the label is looked up.
        EmitRelativeJumpRegister(FormValue(row, form), r);
        if (!FindLabel(second))
            return Fail("par 2. error", second);
        // For example, at 0x100 with length 2 and the label at 0x0F0, the result is 0xF0 - 0x102 =
        // -18.
        const std::int32_t displacement =
            OperandValue - (address + DescribeEncoding(form.encoding).length);
        if (displacement < kShortestJump || displacement > kLongestJump)
            return Fail("Large jump not allowed", second);
        // The mask keeps the two's-complement low byte, so -18 is written as 0xEE.
        EmitByte(displacement & 0xFF);
        return true;
    }
    // For an absolute jump, the label's address from FindLabel goes in the second argument of
    // EmitForm.
    const std::string_view operand = ScanOperand(line);
    if (operand.empty())
        return Fail("1. parameter missing");
    if (!FindLabel(operand))
        return Fail(Joined("label does't exists : ", line));
    EmitForm(row, form, 0, OperandValue);
    return true;
}

bool Assembler::EncodeNoOperand(std::string_view line, const InstructionEntry& row) {
    // Any operand left on the line is an error.
    if (!ScanOperand(line).empty())
        return Fail(Joined("Parameter not needed : ", line));
    EmitForm(row, FormsOf(row).front(), 0, 0);
    return true;
}

} // namespace voklink
