// CommandLine: the voklink program's options and its one file argument.
#include "app/CommandLine.h"

namespace voklink {

// "--" ends the options, so every later argument, even one starting with '-', is a file name; a
// lone "-" is a file too, since an unknown option needs at least two characters.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine result;
    bool optionsEnded = false;
    // A bad argument does not end the loop: the rest are still parsed, a later error replaces an
    // earlier one, and the first file named is kept.
    for (const std::string& argument : arguments) {
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && argument == "--simulator") {
            result.simulator = true;
        } else if (!optionsEnded && (argument == "--help" || argument == "-h")) {
            result.help = true;
        } else if (!optionsEnded && argument == "--version") {
            result.version = true;
        } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            result.error = "unknown option " + argument;
        } else if (result.file.empty()) {
            result.file = argument;
        } else {
            result.error = "only one file can be opened at start-up";
        }
    }
    return result;
}

} // namespace voklink
