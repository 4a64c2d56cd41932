// Address pass: gives every line its address, records the labels, checks the mnemonics and
// carries out ORG, so that the code pass can place jumps to labels further down.
#include "assembler/Assembler.h"
#include "assembler/PassText.h"

namespace voklink {
namespace {

constexpr std::int32_t kLargestLabelAddress = 32767; // a label is a signed 16-bit value

} // namespace

bool Assembler::prep_pc() {
    const PassScope pass(inPass_);
    IndexNames();
    SourcePos = 0;
    LineNo = 0;
    LocationCounter = 0;
    const std::string text = SourceText;
    const auto length = static_cast<std::int32_t>(text.size());
    for (;;) {
        const std::string_view line = CommentStripped(ScanLine(text));
        if (TraceSink)
            TraceLine(Joined("prep_pc: ", line));
        FieldPos = 0;

        std::string_view field;
        bool takesRoom = true;
        for (;;) {
            field = ScanField(line);
            if (IsKeyword(field, "END"))
                return true;
            if (IsKeyword(field, "DEFINE") || field.empty()) {
                takesRoom = false;
                break;
            }
            if (field.back() != ':')
                break;
            if (!AddLabel(std::string(field.substr(0, field.size() - 1))))
                return false;
        }

        if (takesRoom) {
            if (!FindMnemonic(MnemonicText(field).Text()))
                return Fail("Unknown command -> " + UpperCase(field));
            switch (static_cast<OperandType::Kind>(InstructionTable[MnemonicIndex].type)) {
            case OperandType::RegisterOrValue: {
                const std::string_view first = ScanOperand(line);
                const std::string_view second = ScanOperand(line);
                if (first.empty() || second.empty())
                    return Fail("parameter missing");
                LocationCounter += (WordOperand(first) && ConstantOperand(second)) ? 4 : 3;
                break;
            }
            case OperandType::WordPairOrValue: {
                const std::string_view first = ScanOperand(line);
                const std::string_view second = ScanOperand(line);
                if (first.empty() || second.empty())
                    return Fail("parameter missing");
                if (!WordOperand(first))
                    return Fail(Joined("Syntax error, first parameter :", first));
                const bool constant = ConstantOperand(second);
                LocationCounter += (constant || MnemonicIndex == kLaSlot) ? 4 : 3;
                break;
            }
            case OperandType::Value8:
            case OperandType::BytePair:
            case OperandType::WordPair:
            case OperandType::PinWord:
                LocationCounter += 3;
                break;
            case OperandType::Value16:
            case OperandType::WordValue:
                LocationCounter += 4;
                break;
            case OperandType::ByteOrWord:
            case OperandType::OneByteRegister:
            case OperandType::OneWordRegister:
            case OperandType::ShortWord:
            case OperandType::ShortPin:
            case OperandType::Jump:
                LocationCounter += 2;
                break;
            case OperandType::NoOperand:
                LocationCounter += 1;
                break;
            case OperandType::Org: {
                // An empty operand is looked up as the empty name, the first free constant
                // slot, and counts as ORG 0 here.
                const std::string_view operand = ScanOperand(line);
                if (ConstantOperand(operand)) {
                    if (OperandValue < LocationCounter) {
                        return Fail("ORG setting not allowed. Current PC= " +
                                    std::to_string(LocationCounter));
                    }
                    LocationCounter = OperandValue;
                } else {
                    ShowMessage("Programm abort: type not exists ->" +
                                std::to_string(OperandType::Org));
                }
                break;
            }
            case OperandType::String: {
                const std::string_view quoted = ScanQuoted(line);
                if (quoted.empty())
                    return Fail("parameter missing");
                LocationCounter += static_cast<std::int32_t>(quoted.size()) + 1;
                break;
            }
            case OperandType::DataBytes:
            case OperandType::DataAddresses:
            case OperandType::DataWords: {
                const int size =
                    InstructionTable[MnemonicIndex].type == OperandType::DataBytes ? 1 : 2;
                while (!ScanOperand(line).empty())
                    LocationCounter += size;
                break;
            }
            default:
                break;
            }
        }
        if (SourcePos > length)
            return false;
    }
}

// The name is refused when a slot before the first free one holds it already.
bool Assembler::AddLabel(const std::string& name) {
    int slot = 0;
    if (!inPass_ || name.empty()) {
        for (; slot < kUsedSymbolSlots; ++slot) {
            if (Labels[slot].name == name)
                return Fail("multiple definition of label " + name);
            if (Labels[slot].name.empty())
                break;
        }
    } else {
        const int match = labelIndex_.Find(name);
        if (match >= 0 && match < firstFreeLabel_)
            return Fail("multiple definition of label " + name);
        slot = firstFreeLabel_;
    }
    if (slot >= kUsedSymbolSlots)
        return Fail("out of labelsbuffer");
    if (LocationCounter > kLargestLabelAddress) {
        Abandon("label address above 32767 not allowed :" + name + " at " +
                std::to_string(LocationCounter));
    }
    Labels[slot] = {name, static_cast<std::int16_t>(LocationCounter)};
    if (inPass_) {
        labelIndex_.Add(Labels[slot].name, slot);
        while (firstFreeLabel_ < kUsedSymbolSlots && !Labels[firstFreeLabel_].name.empty())
            ++firstFreeLabel_;
    }
    return true;
}

} // namespace voklink
