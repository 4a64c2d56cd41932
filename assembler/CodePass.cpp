// Code pass: checks each line's operands and writes its bytes into the code image.
#include "assembler/Assembler.h"
#include "assembler/PassText.h"
#include "assembler/RunLine.h"

namespace voklink {
namespace {

constexpr std::int32_t kLargestValue8 = 32767; // type 1 converts its constant to 16 bits
constexpr std::int32_t kShortestJump = -128;
constexpr std::int32_t kLongestJump = 127;

} // namespace

bool Assembler::prep_code() {
    const PassScope pass(inPass_);
    IndexNames();
    SourcePos = 0;
    LocationCounter = 0;
    LineNo = 0;
    const std::string& text = SourceText; // nothing changes it while the passes run
    const auto length = static_cast<std::int32_t>(text.size());
    for (;;) {
        const std::string_view line = ReadLine(text);
        if (TraceSink)
            TraceLine(Joined("prep_code: ", line));
        FieldPos = 0;
        if (LineNo >= 1 && LineNo <= kMaxLines)
            LineBytes[LineNo] = {LocationCounter, 0};
        const LineOutcome outcome = RunLine([&] { return CodeLine(line); });
        if (outcome == LineOutcome::EndReached) {
            LineCount = LineNo;
            return true;
        }
        if (outcome == LineOutcome::Failed)
            return false;
        // Going on after a failing line: the following code stands where the address pass
        // put it, so that its labels are not reported again as misplaced.
        if (keepGoing_ && LineNo >= 0 && LineNo < static_cast<int>(failedLines_.size()) &&
            failedLines_[LineNo])
            LocationCounter = addressAfterLine_[LineNo];
        if (SourcePos > length) {
            LineCount = LineNo;
            LineFailed(); // no message: the symbol pass has told of the missing END
            return false;
        }
    }
}

Assembler::LineOutcome Assembler::CodeLine(std::string_view line) {
    const auto labelInPlace = [&](std::string_view label) {
        if (!FindLabel(label) || OperandValue != LocationCounter)
            return Fail(Joined("prep_code :label offset error :", label), label);
        return true;
    };
    return InstructionLine(line, labelInPlace, [&] {
        const PassScope operands(recordingUses_); // the names they give are uses
        return EncodeLine(line);
    });
}

bool Assembler::EncodeLine(std::string_view line) {
    const InstructionEntry& entry = InstructionTable[MnemonicIndex];
    const auto type = static_cast<OperandType::Kind>(entry.type);

    if (type == OperandType::RegisterOrValue) {
        const std::string_view first = ScanOperand(line);
        const std::string_view second = ScanOperand(line);
        if (first.empty() || second.empty())
            return Fail("parameter missing");
        if (ByteOperand(first)) {
            const std::int32_t r1 = OperandValue;
            if (ByteOperand(second)) {
                EmitRegisterPair(entry.ByteForm, r1, OperandValue);
            } else if (ConstantOperand(second)) {
                if (OperandValue >= 256)
                    return Fail(Joined("value out of range -> ", second), second);
                EmitRegisterValue8(entry.ImmForm, r1, OperandValue);
            } else {
                return Fail(Joined("syntax error parameter 2  : ", line));
            }
        } else if (WordOperand(first)) {
            const std::int32_t r1 = OperandValue;
            if (WordOperand(second))
                EmitRegisterPair(entry.WordForm, r1, OperandValue);
            else if (ConstantOperand(second))
                EmitRegisterValue16(entry.WordImmForm, r1, OperandValue);
            else
                return Fail(Joined("syntax error parameter 2  : ", line));
        } else {
            return Fail(Joined("1 parameter error = ", line));
        }
        return true;
    }

    if (type == OperandType::Value8) {
        const std::string_view operand = ScanOperand(line);
        if (operand.empty())
            return Fail("parameter missing");
        if (!ConstantOperand(operand))
            return Fail(Joined("syntax error parameter 2  : ", line));
        if (OperandValue > kLargestValue8)
            Abandon(Joined("value above 32767 not allowed :", operand), operand);
        EmitValue8(entry.ImmForm, OperandValue);
        return true;
    }

    if (type == OperandType::BytePair) {
        const std::string_view first = ScanOperand(line);
        const std::string_view second = ScanOperand(line);
        if (first.empty() || second.empty())
            return Fail("parameter missing");
        if (!ByteOperand(first))
            return Fail(Joined("1. Parameter error : ", line));
        const std::int32_t r1 = OperandValue;
        if (!ByteOperand(second))
            return Fail(Joined("2. parameter error : ", line));
        EmitRegisterPair(entry.ByteForm, r1, OperandValue);
        return true;
    }

    if (type == OperandType::WordPairOrValue) {
        const std::string_view first = ScanOperand(line);
        const std::string_view second = ScanOperand(line);
        if (first.empty() || second.empty())
            return Fail("parameter missing");
        if (!WordOperand(first))
            return Fail(Joined("1 parameter error = ", line));
        const std::int32_t r1 = OperandValue;
        if (WordOperand(second)) {
            EmitRegisterPair(entry.WordForm, r1, OperandValue);
            return true;
        }
        const bool constant = ConstantOperand(second);
        if (MnemonicIndex == kLaSlot) {
            if (!FindLabel(second))
                return Fail(Joined("label does't exists : ", line));
        } else if (!constant) {
            return Fail(Joined("syntax error parameter 2  : ", line));
        }
        EmitRegisterValue16(entry.WordImmForm, r1, OperandValue);
        return true;
    }

    if (type == OperandType::WordPair || type == OperandType::PinWord) {
        const std::string_view first = ScanOperand(line);
        const std::string_view second = ScanOperand(line);
        if (first.empty() || second.empty())
            return Fail("parameter missing");
        const bool firstFits =
            type == OperandType::WordPair ? WordOperand(first) : PinOperand(first);
        if (!firstFits)
            return Fail("parameter error");
        const std::int32_t r1 = OperandValue;
        if (!WordOperand(second))
            return Fail("parameter error");
        EmitRegisterPair(entry.WordForm, r1, OperandValue);
        return true;
    }

    if (type == OperandType::WordValue) {
        const std::string_view first = ScanOperand(line);
        const std::string_view second = ScanOperand(line);
        if (first.empty() || second.empty())
            return Fail("parameter missing");
        if (!WordOperand(first))
            return Fail(Joined("1 parameter error -> ", first), first);
        const std::int32_t r1 = OperandValue;
        if (!ConstantOperand(second))
            return Fail(Joined("syntax error parameter 2  : ", line));
        EmitRegisterValue16(entry.WordImmForm, r1, OperandValue);
        return true;
    }

    if (type == OperandType::Value16) {
        const std::string_view operand = ScanOperand(line);
        if (operand.empty())
            return Fail("parameter missing");
        if (!ConstantOperand(operand))
            return Fail(Joined("syntax error parameter 2  : ", line));
        EmitRegisterValue16(entry.WordImmForm, 0, OperandValue);
        return true;
    }

    if (type >= OperandType::ByteOrWord && type <= OperandType::ShortPin) {
        const std::string_view operand = ScanOperand(line);
        if (operand.empty())
            return Fail("1. parameter missing");
        switch (type) {
        case OperandType::ByteOrWord:
            if (ByteOperand(operand))
                EmitOneRegister(entry.ByteForm, OperandValue);
            else if (WordOperand(operand))
                EmitOneRegister(entry.WordForm, OperandValue);
            else
                return Fail(Joined("paremeter error : ", line));
            return true;
        case OperandType::OneByteRegister:
            if (!ByteOperand(operand))
                return Fail(Joined("Paremeter error : ", line));
            EmitOneRegister(entry.ByteForm, OperandValue);
            return true;
        case OperandType::OneWordRegister:
            if (!WordOperand(operand))
                return Fail(Joined("paremeter error : ", line));
            EmitOneRegister(entry.WordForm, OperandValue);
            return true;
        case OperandType::ShortWord:
            if (!WordOperand(operand))
                return Fail(Joined("paremeter error : ", line));
            EmitShortForm(entry.ByteForm, OperandValue);
            return true;
        default: // OperandType::ShortPin
            if (!PinOperand(operand))
                return Fail(Joined("paremeter error : ", line));
            EmitShortForm(entry.ByteForm, OperandValue);
            return true;
        }
    }

    if (type == OperandType::Jump) {
        const std::int32_t relative = entry.ByteForm & kRelativeJumpMask;
        if (relative == kDecjnzPattern || relative == kDecjzPattern) {
            const std::string_view first = ScanOperand(line);
            const std::string_view second = ScanOperand(line);
            if (first.empty() || second.empty())
                return Fail("parameter missing");
            if (!ByteOperand(first))
                return Fail("Par 1. error", first);
            const std::int32_t r = OperandValue;
            const std::int32_t address = LocationCounter;
            EmitByte((relative / 16) | ((r * 2) & 0x30) | (r & 7));
            if (!FindLabel(second))
                return Fail("par 2. error", second);
            const std::int32_t displacement = OperandValue - (address + 2);
            if (displacement < kShortestJump || displacement > kLongestJump)
                return Fail("Large jump not allowed", second);
            EmitByte(displacement & 0xFF);
            return true;
        }
        const std::string_view operand = ScanOperand(line);
        if (operand.empty())
            return Fail("1. parameter missing");
        if (!FindLabel(operand))
            return Fail(Joined("label does't exists : ", line));
        EmitAbsoluteJump(entry.ByteForm, OperandValue);
        return true;
    }

    if (type == OperandType::NoOperand) {
        if (!ScanOperand(line).empty())
            return Fail(Joined("Parameter not needed : ", line));
        EmitByte(entry.ByteForm & 0xFF);
        return true;
    }

    if (type == OperandType::Org) {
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

    return EncodeDataDirective(line, type);
}

bool Assembler::EncodeDataDirective(std::string_view line, std::int16_t type) {
    if (type == OperandType::String) {
        const std::string_view quoted = ScanQuoted(line);
        if (quoted.empty())
            return Fail("parameter missing");
        EmitByte(static_cast<std::int32_t>(quoted.size() & 0xFF));
        for (char c : quoted)
            EmitByte(static_cast<unsigned char>(c));
        return true;
    }
    if (type != OperandType::DataBytes && type != OperandType::DataAddresses &&
        type != OperandType::DataWords)
        return true; // end and the empty slots write nothing

    for (std::string_view operand = ScanOperand(line); !operand.empty();
         operand = ScanOperand(line)) {
        const bool valid =
            type == OperandType::DataAddresses ? FindLabel(operand) : ParseNumber(operand);
        if (!valid)
            return Fail(Joined("parameter syntax error : ", operand), operand);
        if (type == OperandType::DataBytes) {
            if (OperandValue > 255)
                Abandon(Joined("db value above 255 not allowed :", operand), operand);
            EmitByte(OperandValue);
        } else {
            EmitByte(OperandValue / 256);
            EmitByte(OperandValue & 0xFF);
        }
    }
    return true;
}

} // namespace voklink
