// RunLine: one line of a pass, as the assembly's mode wants a failing line handled.
#pragma once

#include "assembler/Assembler.h"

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

} // namespace voklink
