// CommandLine: what the voklink program was asked for on its command line.
#pragma once

#include <string>
#include <vector>

namespace voklink {

struct CommandLine {
    bool simulator = false; // start with the simulated board as the target
    bool help = false;
    bool version = false;
    std::string file;  // a source file to read at start-up; "" for none
    std::string error; // not "" when the arguments cannot be used
};

// arguments without the program name.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

inline constexpr const char* kUsage =
    "usage: voklink [--simulator] [FILE.vok]\n"
    "  --simulator  use the simulated board instead of a board on USB\n"
    "  FILE.vok     source file to open at start-up\n"
    "  -h, --help   this text\n"
    "  --version    the version of voklink\n"
    "exit status: 0 the editor was closed, or this text or the version was printed;\n"
    "2 an unknown option, more than one file, or no display\n";

} // namespace voklink
