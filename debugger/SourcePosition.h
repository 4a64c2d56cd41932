// SourcePosition: where the debugged program stands, by line of the downloaded text, for a
// source view (the editor's arrow, breakpoint dots and status line).
#pragma once

#include "debugger/TargetRunState.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace voklink {

struct AssemblyResult;

// How the program stands, as a source view says it.
enum class SourceStop {
    Running,    // running or stepping: no line to point at yet
    Halted,     // after the start preparation, a step, a stop or a fault
    Breakpoint, // stopped on a line that carries a breakpoint
    Break,      // stopped by the program's own break
};

struct SourcePosition {
    SourceStop stop = SourceStop::Halted;
    std::int32_t programCounter = -1; // -1 before the first dump or start preparation
    int line = 0;                     // the instruction's own line in the downloaded text; 0 none
    std::vector<int> breakpoints;     // lines of the downloaded text, ascending
    // The program as downloaded, with the text it was cut from; null before a download.
    std::shared_ptr<const AssemblyResult> program;
    bool operator==(const SourcePosition&) const = default;
};

// What a source view's status line says. shownLine: the line where the view shows the
// program's line (0: the text changed so that the line cannot be shown); boardLost wins.
//   "Halted at line 7 (0006)", "Running", "Stopped at breakpoint, line 15 (001C)",
//   "Stopped at break, line 17 (0012)", "Board lost",
//   "Halted (0006), changed since Run".
std::string SourcePositionText(const SourcePosition& position, int shownLine, bool changedSinceRun,
                               bool boardLost);

// The state a run state shows as: onBreakpoint, the program counter's line carries a
// breakpoint; afterOwnBreak, the instruction before it is a break of the program's text.
SourceStop SourceStopOf(TargetRunState state, bool onBreakpoint, bool afterOwnBreak);

} // namespace voklink
