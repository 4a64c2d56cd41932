// Directive encoders: the code pass's step for ORG, the string and data directives and END.
#include "assembler/Assembler.h"
#include "assembler/PassText.h"

namespace voklink {
namespace {

constexpr std::int32_t kLargestDataByte = 255;

} // namespace

bool Assembler::EncodeOrg(std::string_view line, const InstructionEntry&) {
    const std::string_view operand = ScanOperand(line);
    if (operand.empty())
        return Fail("ORG needs parameter");
    if (!ConstantOperand(operand))
        return Fail("ORG setting not allowed. Current PC= " + std::to_string(LocationCounter),
                    operand);
    if (OperandValue >= LocationCounter)
        LocationCounter = OperandValue;
    return true;
}

// string "text": a length byte, then the text's bytes.
bool Assembler::EncodeString(std::string_view line, const InstructionEntry&) {
    const std::string_view quoted = ScanQuoted(line);
    if (quoted.empty())
        return Fail("parameter missing");
    EmitByte(static_cast<std::int32_t>(quoted.size() & 0xFF));
    for (char c : quoted)
        EmitByte(static_cast<unsigned char>(c));
    return true;
}

// db writes a byte per number, dw two per number and da two per label, high byte first.
bool Assembler::EncodeData(std::string_view line, const InstructionEntry& row) {
    const std::int16_t type = row.type;
    for (std::string_view operand = ScanOperand(line); !operand.empty();
         operand = ScanOperand(line)) {
        const bool valid =
            type == OperandType::DataAddresses ? FindLabel(operand) : ParseNumber(operand);
        if (!valid)
            return Fail(Joined("parameter syntax error : ", operand), operand);
        if (type == OperandType::DataBytes) {
            if (OperandValue > kLargestDataByte)
                Abandon(Joined("db value above 255 not allowed :", operand), operand);
            EmitByte(OperandValue);
        } else {
            EmitByte(OperandValue / 256);
            EmitByte(OperandValue & 0xFF);
        }
    }
    return true;
}

// END, and the slots without an instruction, write nothing.
bool Assembler::EncodeNothing(std::string_view, const InstructionEntry&) {
    return true;
}

} // namespace voklink
