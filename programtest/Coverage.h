// Coverage: which source lines of a program ran and how often, as an lcov tracefile that
// genhtml turns into pages.
#pragma once

#include "board/SimulatedBoard.h"

#include <string>

namespace voklink {

struct AssemblyResult;

// One record for the source file sourcePath: a DA line for each line that holds an instruction
// (lines of data, such as string or db, are never executed and left out) with the executions
// counted at the instruction's address, then LF, LH and end_of_record.
std::string LcovTracefile(const std::string& testName, const std::string& sourcePath,
                          const AssemblyResult& program,
                          const SimulatedBoard::ExecutionCounts& counts);

} // namespace voklink
