// OperandTypes: the description of each operand type and encoding, as one table each.
#include "assembler/OperandTypes.h"

#include "assembler/Assembler.h"

#include <array>

namespace voklink {
namespace {

using E = Encoding;
using F = FormField;
using L = OperandLayout;

// The lengths and key masks of the encodings, in the order of Encoding.
constexpr std::array<EncodingDescription, kEncodings> kEncodingDescriptions = {{
    {3, 0xFFFC},            // RegisterPair: the two register bits of byte 1 are no opcode
    {3, 0x00E0},            // RegisterValue8: the register takes bits 0..4 of byte 1
    {3, 0x00E1},            // Value8
    {4, 0xFFFF},            // RegisterValue16
    {2, 0xFFFF},            // OneRegister
    {2, 0xFFFF},            // ShortForm
    {2, 0x0F80},            // AbsoluteJump: the target takes bits 0..10
    {2, kRelativeJumpMask}, // RelativeJump: the register takes the other bits of byte 0
    {1, 0x00FF},            // OneByte
}};

// Order matters here. EncodeOneOperand and FormWithLayout both take the first fitting form, and
// each layout occurs once in this list.
constexpr OperandForm kRegisterOrValueForms[] = {
    {F::ByteForm, E::RegisterPair, L::BytePair},
    {F::ImmForm, E::RegisterValue8, L::ByteValue},
    {F::WordForm, E::RegisterPair, L::WordPair},
    {F::WordImmForm, E::RegisterValue16, L::WordValue},
};
constexpr OperandForm kValue8Forms[] = {{F::ImmForm, E::Value8, L::Value8}};
constexpr OperandForm kBytePairForms[] = {{F::ByteForm, E::RegisterPair, L::BytePair}};
constexpr OperandForm kWordPairOrValueForms[] = {
    {F::WordForm, E::RegisterPair, L::WordPair},
    {F::WordImmForm, E::RegisterValue16, L::WordValue},
};
constexpr OperandForm kWordPairForms[] = {{F::WordForm, E::RegisterPair, L::WordPair}};
// Uses the same field and encoding as kWordPairForms. Only the layout differs, and that is what
// EncodeRegisterPair reads to choose the pin parser.
constexpr OperandForm kPinWordForms[] = {{F::WordForm, E::RegisterPair, L::PinWord}};
constexpr OperandForm kWordValueForms[] = {{F::WordImmForm, E::RegisterValue16, L::WordValue}};
constexpr OperandForm kByteOrWordForms[] = {
    {F::ByteForm, E::OneRegister, L::ByteRegister},
    {F::WordForm, E::OneRegister, L::WordRegister},
};
constexpr OperandForm kByteRegisterForms[] = {{F::ByteForm, E::OneRegister, L::ByteRegister}};
constexpr OperandForm kWordRegisterForms[] = {{F::WordForm, E::OneRegister, L::WordRegister}};
// Short forms take their opcode from ByteForm even when the operand is a word register, as with
// dirs at 0x0800.
constexpr OperandForm kShortWordForms[] = {{F::ByteForm, E::ShortForm, L::WordRegister}};
constexpr OperandForm kShortPinForms[] = {{F::ByteForm, E::ShortForm, L::Pin}};
// Of these two forms, FormsOf hands out exactly one: index 0 for absolute jumps, index 1 for
// decjnz/decjz.
constexpr OperandForm kJumpForms[] = {
    {F::ByteForm, E::AbsoluteJump, L::Jump},
    {F::ByteForm, E::RelativeJump, L::RelativeJump},
};
constexpr OperandForm kNoOperandForms[] = {{F::ByteForm, E::OneByte, L::None}};

} // namespace

// Indexes by the enumerator's value, so kEncodingDescriptions must list the encodings in
// Encoding's order.
const EncodingDescription& DescribeEncoding(Encoding encoding) {
    return kEncodingDescriptions[static_cast<std::size_t>(encoding)];
}

// Turns a form's field selector into that row's opcode pattern. A field outside the four
// enumerators falls back to ByteForm.
std::int32_t FormValue(const InstructionEntry& row, const OperandForm& form) {
    switch (form.field) {
    case F::ByteForm:
        return row.ByteForm;
    case F::ImmForm:
        return row.ImmForm;
    case F::WordForm:
        return row.WordForm;
    case F::WordImmForm:
        return row.WordImmForm;
    }
    return row.ByteForm;
}

// The steps are the assembler's own members: it is a friend, so that they can stay private.
const OperandTypeDescription& DescribeOperandType(std::int16_t type) {
    using A = Assembler;
    // Indexed by operand type 0..20, in the order of OperandType. Among the instruction types,
    // only 0 and 3, whose forms take 3 or 4 bytes, carry a count step. The directives 14..19 have
    // no forms and do their own work.
    static constexpr std::array<OperandTypeDescription, OperandType::WordValue + 1> kTypes = {{
        {"B,B / B,const8 / W,W / W,const16", kRegisterOrValueForms, &A::CountRegisterOrValue,
         &A::EncodeRegisterOrValue},
        {"const8", kValue8Forms, nullptr, &A::EncodeValue8},
        {"B,B", kBytePairForms, nullptr, &A::EncodeBytePair},
        {"W,W / W,const16 / la W,label", kWordPairOrValueForms, &A::CountWordPairOrValue,
         &A::EncodeWordPairOrValue},
        {"W,W", kWordPairForms, nullptr, &A::EncodeRegisterPair},
        {"pin,W", kPinWordForms, nullptr, &A::EncodeRegisterPair},
        {"const16", kWordValueForms, nullptr, &A::EncodeValue16},
        {"B / W", kByteOrWordForms, nullptr, &A::EncodeOneOperand},
        {"B", kByteRegisterForms, nullptr, &A::EncodeOneOperand},
        {"W", kWordRegisterForms, nullptr, &A::EncodeOneOperand},
        {"W", kShortWordForms, nullptr, &A::EncodeOneOperand},
        {"pin", kShortPinForms, nullptr, &A::EncodeOneOperand},
        {"label / B,label", kJumpForms, nullptr, &A::EncodeJump},
        {"", kNoOperandForms, nullptr, &A::EncodeNoOperand},
        {"const16", {}, &A::CountOrg, &A::EncodeOrg},
        {"\"text\"", {}, &A::CountString, &A::EncodeString},
        {"const8, const8 ...", {}, &A::CountData, &A::EncodeData},
        {"label, label ...", {}, &A::CountData, &A::EncodeData},
        {"const16, const16 ...", {}, &A::CountData, &A::EncodeData},
        {"", {}, nullptr, &A::EncodeNothing},
        {"W,const16", kWordValueForms, nullptr, &A::EncodeWordValue},
    }};
    // Only the empty slots' rows, which no lookup finds, have no type of their own.
    if (type < 0 || type > OperandType::WordValue)
        return kTypes[OperandType::End];
    // type lies within 0..20 here, so the cast index is within the table.
    return kTypes[static_cast<std::size_t>(type)];
}

// The masked ByteForm of decjnz (0x0480) and decjz (0x0C80) equals their pattern. By contrast,
// jmp's 0x0B00 masks to 0x0800 and jnz's 0x0F00 masks to 0x0C00, so they stay absolute.
bool IsRelativeJump(const InstructionEntry& row) {
    const std::int32_t relative = row.ByteForm & kRelativeJumpMask;
    return row.type == OperandType::Jump &&
           (relative == kDecjnzPattern || relative == kDecjzPattern);
}

// For every type except 12, this is the whole form list of the type. For type 12, it is a
// one-element view.
std::span<const OperandForm> FormsOf(const InstructionEntry& row) {
    const std::span<const OperandForm> forms = DescribeOperandType(row.type).forms;
    if (row.type != OperandType::Jump)
        return forms;
    return forms.subspan(IsRelativeJump(row) ? 1 : 0, 1);
}

// The encoders use this to pick the form for the operands they found. A row lacking that layout
// gets its first form.
const OperandForm& FormWithLayout(const InstructionEntry& row, OperandLayout layout) {
    const std::span<const OperandForm> forms = FormsOf(row);
    for (const OperandForm& form : forms) {
        if (form.layout == layout)
            return form;
    }
    return forms.front();
}

// Gives the first form's length, so type 0 gets 3 although its W,const16 form takes 4. Directives,
// which have no forms, get 0.
int FixedSize(const OperandTypeDescription& description) {
    return description.forms.empty() ? 0
                                     : DescribeEncoding(description.forms.front().encoding).length;
}

} // namespace voklink
