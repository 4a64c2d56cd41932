// AsmCommand: the voklink-asm command line, from its arguments to its exit status.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace voklink {

enum AsmExitStatus { kAsmSuccess = 0, kAsmFailed = 1, kAsmUsageOrFileError = 2 };

// args excludes the program name. Writes the output file (or `output` for "-o -"), and
// every message to `errors`.
int RunAsmCommand(const std::vector<std::string>& args, std::ostream& output, std::ostream& errors);

std::string AsmUsage();

} // namespace voklink
