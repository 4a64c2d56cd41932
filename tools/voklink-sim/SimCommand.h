// SimCommand: the voklink-sim command line — assemble a program, download it through the link
// to the simulated board, run it and print its debug output.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace voklink {

enum SimExitStatus {
    kSimSuccess = 0, // stopped at a break, or the instruction budget ran out
    kSimFailed = 1,  // assembly or download failed
    kSimUsageOrFileError = 2,
    kSimProgramFault = 3, // the board stopped on an instruction it could not carry out
};

// args excludes the program name. Debug output lines go to `output` (UTF-8), messages and the
// closing summary to `errors`.
int RunSimCommand(const std::vector<std::string>& args, std::ostream& output, std::ostream& errors);

std::string SimUsage();

} // namespace voklink
