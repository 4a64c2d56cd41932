// RunLine: one line of a pass, as the assembly's mode wants a failing line handled.
#pragma once

#include "assembler/Assembler.h"
#include "assembler/PassText.h"

namespace voklink {

// By default a failing line ends the pass (the caller returns false on Failed). Going on, a
// line that failed in an earlier pass is skipped, and a failing or abandoned line counts as
// done, unless what was abandoned is the whole assembly.
template <typename Step> Assembler::LineOutcome Assembler::RunLine(Step step) {
    if (!keepGoing_) {
        const LineOutcome outcome = step();
        if (outcome == LineOutcome::Failed)
            LineFailed();
        return outcome;
    }
    if (LineNo >= 0 && LineNo < static_cast<int>(failedLines_.size()) && failedLines_[LineNo])
        return LineOutcome::Done;
    try {
        const LineOutcome outcome = step();
        if (outcome != LineOutcome::Failed)
            return outcome;
        LineFailed();
    } catch (const AssemblyAbandoned& abandoned) {
        if (abandoned.WholeAssembly())
            throw;
        lineAbandoned_ = true; // the line has failed with its message
    }
    return LineOutcome::Done;
}

// The fields of a line up to its mnemonic: END ends the pass, DEFINE and an empty line are
// done, each label (without its colon) goes to onLabel, and the mnemonic, once found in the
// table (MnemonicIndex), to onInstruction. Either fails the line by returning false.
template <typename OnLabel, typename OnInstruction>
Assembler::LineOutcome Assembler::InstructionLine(std::string_view line, OnLabel onLabel,
                                                  OnInstruction onInstruction) {
    for (;;) {
        const std::string_view field = ScanField(line);
        if (IsKeyword(field, "END"))
            return LineOutcome::EndReached;
        if (IsKeyword(field, "DEFINE") || field.empty())
            return LineOutcome::Done;
        if (field.back() != ':') {
            if (!FindMnemonic(MnemonicText(field).Text())) {
                Fail("Unknown command -> " + UpperCase(field), field);
                return LineOutcome::Failed;
            }
            return onInstruction() ? LineOutcome::Done : LineOutcome::Failed;
        }
        if (!onLabel(field.substr(0, field.size() - 1)))
            return LineOutcome::Failed;
    }
}

} // namespace voklink
