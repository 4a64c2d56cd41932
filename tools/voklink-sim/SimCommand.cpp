// SimCommand: voklink-sim from its arguments to its exit status: the options, the source
// file and its assembly; BoardRun takes the program on from there.
#include "SimCommand.h"

#include "BoardRun.h"
#include "RomCommands.h"
#include "SourceAssembly.h"
#include "assembler/Assembler.h"
#include "board/SimulatedBoard.h"
#include "board/SimulatedBoardBackend.h"

#include <optional>

namespace voklink {
namespace {

constexpr const char* kProgram = "voklink-sim";

struct Options {
    bool version = false; // --version: the program's name and version, nothing else
    std::string source;
    BoardRunSettings run;
};

// Accepts only plain decimal digits, at most 12 of them, so std::stoull never sees a sign, a space
// or a value above 999999999999, which is far below the 64-bit limit; "", "1e6", "-5" and "0x10"
// all raise a UsageError that names the text.
std::uint64_t ParseCount(const std::string& text) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos ||
        text.size() > 12)
        throw UsageError{"'" + text + "' is not a number of instructions"};
    return std::stoull(text);
}

// nullopt when help was asked for.
std::optional<Options> ParseArguments(const std::vector<std::string>& args) {
    Options options;
    // Kept apart from options.source so that an empty argument, which is not an option, still
    // counts as the one source file and a second file is refused.
    bool sourceSeen = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Help and --version end parsing where they stand, so arguments after them are never
        // looked at, but a usage error in an earlier argument is still thrown first.
        if (arg == "-h" || arg == "--help")
            return std::nullopt;
        if (arg == "--version") {
            options.version = true;
            return options;
        }
        if (arg == "-n" || arg == "--instructions") {
            if (i + 1 >= args.size())
                throw UsageError{"option " + arg + " needs a value"};
            // The value is the next argument, taken by advancing i, so "-n 500" sets a budget of
            // 500 and "500" is not also read as the source file.
            options.run.instructionBudget = ParseCount(args[++i]);
            // With no instruction to run, there would be no program to follow.
            if (options.run.instructionBudget == 0)
                throw UsageError{"option " + arg + " needs a count of 1 or more"};
        } else if (arg == "--dec") {
            options.run.numberBase = OutputBase::Decimal;
        } else if (arg == "--bin") {
            options.run.numberBase = OutputBase::Binary;
        } else if (arg == "--hex") {
            options.run.numberBase = OutputBase::Hexadecimal;
        } else if (arg == "--dumps") {
            options.run.dumps = true;
        } else if (arg == "--vcd") {
            if (i + 1 >= args.size())
                throw UsageError{"option " + arg + " needs a value"};
            options.run.vcdFile = args[++i];
        } else if (arg == "--vcd-pins") {
            options.run.vcdPinsOnly = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            throw UsageError{"unknown option '" + arg + "'"};
        } else {
            if (sourceSeen)
                throw UsageError{"only one source file, please"};
            options.source = arg;
            sourceSeen = true;
        }
    }
    // Checked after the loop because the source file may come before or after the options.
    if (!sourceSeen)
        throw UsageError{"no source file given"};
    // --vcd-pins on its own would only narrow the contents of a VCD file that is never written.
    if (options.run.vcdPinsOnly && options.run.vcdFile.empty())
        throw UsageError{"--vcd-pins goes with --vcd FILE"};
    return options;
}

} // namespace

std::string SimUsage() {
    return "usage: voklink-sim [-n COUNT] [--hex|--dec|--bin] [--dumps] [--vcd FILE [--vcd-pins]]\n"
           "                   FILE.vok\n"
           "       voklink-sim --disassemble|--dump-rom [--pages N] FILE\n"
           "  assembles FILE.vok, downloads it to the simulated board, runs it and prints\n"
           "  its debug output, one line an event, in the order they arrive (control\n"
           "  characters in a text as \\xHH, a backslash as \\\\)\n"
           "  -n COUNT   stop after COUNT instructions (default 100000)\n"
           "  --hex, --dec, --bin  register output in hexadecimal (the default), decimal\n"
           "             or base 2\n"
           "  --dumps    also a line for each state dump (while running, at breaks and stops)\n"
           "  --vcd FILE    the dumps' pins and named registers as a VCD file, in the board's\n"
           "                own time (GTKWave, PulseView and sigrok read it)\n"
           "  --vcd-pins    with --vcd: the pins only\n" +
           RomCommandUsage() +
           "  -h, --help    this text\n"
           "  --version     the version of voklink-sim\n"
           "exit status: 0 stopped at a break or after COUNT instructions, or the pages were\n"
           "printed; 1 assembly, reset, download or start failed; 2 usage or file error;\n"
           "3 a fault halted the board (bytes that are no instruction, a stack overflow or\n"
           "underflow)\n";
}

namespace {

int RunSteps(const std::vector<std::string>& args, std::ostream& output, std::ostream& errors,
             SimulatedBoard& board, HidBackend& backend) {
    // The ROM commands see the raw arguments first, and only when they ask for neither
    // --disassemble nor --dump-rom does the parsing below run, so their options never reach
    // ParseArguments.
    if (const auto status = RunRomCommand(args, output, errors, backend))
        return *status;
    Options options;
    try {
        const auto parsed = ParseArguments(args);
        // A nullopt from ParseArguments means -h or --help was given: the usage goes to output and
        // the run counts as a success.
        if (!parsed) {
            output << SimUsage();
            return kSimSuccess;
        }
        options = *parsed;
    } catch (const UsageError& usage) {
        // Every usage error is followed by the full usage text and ends with status 2 before any
        // file is read.
        errors << kProgram << ": " << usage.text << "\n" << SimUsage();
        return kSimUsageOrFileError;
    }
    if (options.version) {
        output << kProgram << " " << VOKLINK_VERSION << "\n";
        return kSimSuccess;
    }

    // Each step stops the run when it fails: an unreadable file gives 2 and an assembly error
    // gives 1, with SourceAssembly having written its messages to errors. Only an assembled
    // program reaches RunOnBoard, whose status is returned unchanged.
    const auto content = ReadSourceFile(kProgram, options.source, errors);
    if (!content)
        return kSimUsageOrFileError;

    SourceAssembly assembly(options.source, errors);
    if (!assembly.Assemble(*content))
        return kSimFailed;
    return RunOnBoard(assembly.Program(), options.run, board, backend, output, errors);
}

} // namespace

int RunSimCommand(const std::vector<std::string>& args, std::ostream& output, std::ostream& errors,
                  SimulatedBoard& board, HidBackend& backend) {
    // The flush comes after the whole run so that buffered output is pushed out now, and a failed
    // write shows in the stream state tested below.
    const int status = RunSteps(args, output, errors, board, backend);
    output.flush();
    // A lost output replaces whatever status the run returned, even success or a program fault.
    if (!output) { // a full disk or a closed pipe: the output is lost
        errors << kProgram << ": cannot write standard output\n";
        return kSimUsageOrFileError;
    }
    return status;
}

int RunSimCommand(const std::vector<std::string>& args, std::ostream& output,
                  std::ostream& errors) {
    // Declared before the backend that is given it, so the board is destroyed after the backend;
    // both are fresh for each call.
    SimulatedBoard board;
    SimulatedBoardBackend backend(board);
    return RunSimCommand(args, output, errors, board, backend);
}

} // namespace voklink
