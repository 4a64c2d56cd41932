// SimCommand: the voklink-sim command line — assemble a program, download it through the link
// to the simulated board, run it and print its debug output; or read it back from ROM
// (RomCommands).
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace voklink {

class HidBackend;
class SimulatedBoard;

enum SimExitStatus {
    kSimSuccess = 0, // stopped at a break, or the instruction budget ran out
    kSimFailed = 1,  // assembly, reset, download or start preparation failed
    kSimUsageOrFileError = 2,
    kSimProgramFault = 3, // the board stopped on an instruction it could not carry out
};

// args excludes the program name. Debug output lines go to `output` (UTF-8), messages and the
// closing summary to `errors`. Runs on a fresh simulated board.
int RunSimCommand(const std::vector<std::string>& args, std::ostream& output, std::ostream& errors);

// The same on the given board, reached through backend (tests put faults on either).
int RunSimCommand(const std::vector<std::string>& args, std::ostream& output, std::ostream& errors,
                  SimulatedBoard& board, HidBackend& backend);

std::string SimUsage();

} // namespace voklink
