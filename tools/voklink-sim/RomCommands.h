// RomCommands: voklink-sim --disassemble and --dump-rom — a program or a raw image downloaded
// to the simulated board through the debugger's host road, then read back by the memory
// window's own disassembler or ROM dump, page by page.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace voklink {

class HidBackend;

// args excludes the program name. Nothing when the arguments ask for neither command;
// otherwise voklink-sim's exit status. Each page's text goes to `output` (UTF-8) as the
// memory window's text box shows it, the dump from its first row on (without the box's
// opening line of dots); messages go to `errors`. The simulated board is reached
// through backend.
std::optional<int> RunRomCommand(const std::vector<std::string>& args, std::ostream& output,
                                 std::ostream& errors, HidBackend& backend);

// The lines of voklink-sim --help that describe the two commands and their options.
std::string RomCommandUsage();

} // namespace voklink
