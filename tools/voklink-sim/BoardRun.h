// BoardRun: an assembled program on the simulated board through the debugger's own host road —
// reset, download, start preparation, run and the monitor loop — until it stops or its
// instruction budget runs out.
#pragma once

#include "debugger/DisplayChoices.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

namespace voklink {

struct AssemblyResult;
class HidBackend;
class SimulatedBoard;

struct BoardRunSettings {
    std::uint64_t instructionBudget = 100000;        // at least 1
    OutputBase numberBase = OutputBase::Hexadecimal; // of the output lines
    bool dumps = false;                              // a line for each state dump
    std::string vcdFile;                             // --vcd: the dumps as a VCD file
    bool vcdPinsOnly = false;                        // --vcd-pins: no registers in it
};

// Output lines go to output (UTF-8); the debugger's messages and the closing summary to
// errors. The board is reached only through backend; of the board itself only the count of
// instructions executed is read, for the budget and the summary. Returns voklink-sim's exit
// status.
int RunOnBoard(std::shared_ptr<const AssemblyResult> program, const BoardRunSettings& settings,
               SimulatedBoard& board, HidBackend& backend, std::ostream& output,
               std::ostream& errors);

} // namespace voklink
