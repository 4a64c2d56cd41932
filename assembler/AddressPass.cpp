// Address pass: gives every line its address, records the labels, checks the mnemonics and
// carries out ORG, so that the code pass can place jumps to labels further down.
#include "assembler/Assembler.h"
#include "assembler/PassText.h"
#include "assembler/RunLine.h"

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
    const std::string& text = SourceText; // nothing changes it while the passes run
    const auto length = static_cast<std::int32_t>(text.size());
    for (;;) {
        const std::string_view line = ReadLine(text);
        if (TraceSink)
            TraceLine(Joined("prep_pc: ", line));
        FieldPos = 0;
        const LineOutcome outcome = RunLine([&] { return AddressLine(line); });
        if (outcome == LineOutcome::EndReached)
            return true;
        if (outcome == LineOutcome::Failed)
            return false;
        if (LineNo >= 0 && LineNo < static_cast<int>(addressAfterLine_.size()))
            addressAfterLine_[LineNo] = LocationCounter;
        if (SourcePos > length) {
            LineFailed(); // no message: the symbol pass has told of the missing END
            return false;
        }
    }
}

Assembler::LineOutcome Assembler::AddressLine(std::string_view line) {
    return InstructionLine(
        line, [&](std::string_view label) { return AddLabel(label); },
        [&] { return CountInstruction(line); });
}

// Advances LocationCounter by the size of the instruction of MnemonicIndex: its type's count
// step reads the operands that decide it; otherwise its encoding's length is the size.
bool Assembler::CountInstruction(std::string_view line) {
    const InstructionEntry& row = InstructionTable[MnemonicIndex];
    const OperandTypeDescription& description = DescribeOperandType(row.type);
    if (description.count != nullptr)
        return (this->*description.count)(line, row);
    LocationCounter += FixedSize(description);
    return true;
}

// B,B / B,const8 / W,W take the three bytes of their forms, W,const16 the four of its form.
bool Assembler::CountRegisterOrValue(std::string_view line, const InstructionEntry& row) {
    const std::string_view first = ScanOperand(line);
    const std::string_view second = ScanOperand(line);
    if (first.empty() || second.empty())
        return Fail("parameter missing", line);
    const bool wordValue = WordOperand(first) && ConstantOperand(second);
    const OperandForm& form =
        FormWithLayout(row, wordValue ? OperandLayout::WordValue : OperandLayout::BytePair);
    LocationCounter += DescribeEncoding(form.encoding).length;
    return true;
}

// W,W takes its form's three bytes; W,const16 and la's W,label the four of the value form.
bool Assembler::CountWordPairOrValue(std::string_view line, const InstructionEntry& row) {
    const std::string_view first = ScanOperand(line);
    const std::string_view second = ScanOperand(line);
    if (first.empty() || second.empty())
        return Fail("parameter missing", line);
    if (!WordOperand(first))
        return Fail(Joined("Syntax error, first parameter :", first), first);
    const bool value = ConstantOperand(second) || MnemonicIndex == kLaSlot;
    const OperandForm& form =
        FormWithLayout(row, value ? OperandLayout::WordValue : OperandLayout::WordPair);
    LocationCounter += DescribeEncoding(form.encoding).length;
    return true;
}

bool Assembler::CountString(std::string_view line, const InstructionEntry&) {
    const std::string_view quoted = ScanQuoted(line);
    if (quoted.empty())
        return Fail("parameter missing", line);
    LocationCounter += static_cast<std::int32_t>(quoted.size()) + 1; // length byte, then text
    return true;
}

// db takes a byte per operand, da and dw two.
bool Assembler::CountData(std::string_view line, const InstructionEntry& row) {
    const int size = row.type == OperandType::DataBytes ? 1 : 2;
    while (!ScanOperand(line).empty())
        LocationCounter += size;
    return true;
}

bool Assembler::CountOrg(std::string_view line, const InstructionEntry&) {
    // An empty operand is looked up as the empty name, the first free constant slot, and
    // counts as ORG 0 here.
    const std::string_view operand = ScanOperand(line);
    if (!ConstantOperand(operand)) {
        Report("Programm abort: type not exists ->" + std::to_string(OperandType::Org), operand);
        return true; // the pass goes on
    }
    if (OperandValue < LocationCounter)
        return Fail("ORG setting not allowed. Current PC= " + std::to_string(LocationCounter),
                    operand);
    LocationCounter = OperandValue;
    return true;
}

// The name is refused when a slot before the first free one holds it already.
bool Assembler::AddLabel(std::string_view name) {
    int slot = 0;
    if (!inPass_ || name.empty()) {
        for (; slot < kUsedSymbolSlots; ++slot) {
            if (Labels[slot].name == name)
                return Fail(Joined("multiple definition of label ", name), name);
            if (Labels[slot].name.empty())
                break;
        }
    } else {
        const int match = labelIndex_.Find(name);
        if (match >= 0 && match < firstFreeLabel_)
            return Fail(Joined("multiple definition of label ", name), name);
        slot = firstFreeLabel_;
    }
    if (slot >= kUsedSymbolSlots)
        return Fail("out of labelsbuffer", name);
    if (LocationCounter > kLargestLabelAddress) {
        Abandon(Joined("label address above 32767 not allowed :", name) + " at " +
                    std::to_string(LocationCounter),
                name);
    }
    Labels[slot] = {std::string(name), static_cast<std::int16_t>(LocationCounter)};
    if (inPass_) {
        labelIndex_.Add(Labels[slot].name, slot);
        DefinedAt(NameKind::Label, slot, LocationCounter, name);
        while (firstFreeLabel_ < kUsedSymbolSlots && !Labels[firstFreeLabel_].name.empty())
            ++firstFreeLabel_;
    }
    return true;
}

} // namespace voklink
