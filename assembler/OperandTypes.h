// OperandTypes: what each operand type of the instruction table means — the operands it takes,
// the encodings it is written in and their sizes, and the assembler's steps for a line of it.
// The address pass, the code pass and the decoder all read their instructions from here.
#pragma once

#include "assembler/InstructionTable.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace voklink {

class Assembler;

// The byte layouts of the instructions. The assembler writes them (Encodings.cpp), the decoder
// reads them; within one the opcode bits of EncodingDescription::keyMask tell rows apart.
enum class Encoding : std::uint8_t {
    RegisterPair,    // two registers, or a pin and a word register
    RegisterValue8,  // a byte register and an 8-bit value
    Value8,          // an 8-bit value alone
    RegisterValue16, // a word register (or none) and a 16-bit value
    OneRegister,     // one byte or word register
    ShortForm,       // one word register or pin in the short form
    AbsoluteJump,    // an 11-bit target
    RelativeJump,    // a byte register and a signed displacement
    OneByte,         // no operand
};
inline constexpr int kEncodings = static_cast<int>(Encoding::OneByte) + 1;

struct EncodingDescription {
    int length;            // bytes, 1 to 4
    std::uint32_t keyMask; // the bits of the opcode form that name the row
};

const EncodingDescription& DescribeEncoding(Encoding encoding);

// How the operands of an instruction are laid out, as the decoder hands them on.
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

// Which of a row's four opcode patterns a form is built from.
enum class FormField : std::uint8_t { ByteForm, ImmForm, WordForm, WordImmForm };

// One way a row of a type is written: the opcode pattern, the byte layout and the operands.
struct OperandForm {
    FormField field;
    Encoding encoding;
    OperandLayout layout;
};

// The row's opcode pattern for a form.
std::int32_t FormValue(const InstructionEntry& row, const OperandForm& form);

// The assembler's step for one line of a type: reads the operands after the mnemonic from
// `line` and counts (address pass) or writes (code pass) the instruction of `row`. False
// when the line fails, after its message.
using LineStep = bool (Assembler::*)(std::string_view line, const InstructionEntry& row);

struct OperandTypeDescription {
    std::string_view shape; // the operands as a programmer writes them
    // The forms a row of the type may take, in the order the encode step chooses between them
    // (FormsOf picks the one a jump row takes).
    std::span<const OperandForm> forms;
    // Address pass: moves the location counter on. Null when the length of the forms' encoding
    // (one length for all of them) is the size of every line of the type, 0 without forms.
    LineStep count;
    LineStep encode; // code pass
};

// The description of the type with the number InstructionEntry::type holds (0..20).
const OperandTypeDescription& DescribeOperandType(std::int16_t type);

// The forms of one row: its type's forms, except that a jump row has exactly one, the relative
// form for the two decrement-and-jump rows and the absolute form for the others.
std::span<const OperandForm> FormsOf(const InstructionEntry& row);

// True for the rows whose jump is relative (decjnz, decjz).
bool IsRelativeJump(const InstructionEntry& row);

// The form of the row with the layout; the row's first form when it has none with it.
const OperandForm& FormWithLayout(const InstructionEntry& row, OperandLayout layout);

// The bytes every line of a type without a count step takes.
int FixedSize(const OperandTypeDescription& description);

} // namespace voklink
