// Code pass: checks each line's operands and writes its bytes into the code image.
#include "assembler/Assembler.h"
#include "assembler/PassText.h"
#include "assembler/RunLine.h"

namespace voklink {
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

// The step the instruction's operand type names writes its bytes.
bool Assembler::EncodeLine(std::string_view line) {
    const InstructionEntry& row = InstructionTable[MnemonicIndex];
    return (this->*DescribeOperandType(row.type).encode)(line, row);
}

} // namespace voklink
