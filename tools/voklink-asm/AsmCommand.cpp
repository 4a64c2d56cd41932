// AsmCommand: the voklink-asm command line, from its arguments to its exit status.
#include "AsmCommand.h"

#include "OutputFile.h"
#include "SourceAssembly.h"
#include "assembler/Assembler.h"
#include "assembler/ImageWriters.h"
#include "assembler/SourceFile.h"
#include "platform/Windows1252.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

namespace voklink {
namespace {

namespace fs = std::filesystem;

// Prefix of every message and of the version line.
constexpr const char* kProgram = "voklink-asm";
// Binary output is cut to this many bytes.
constexpr std::ptrdiff_t kRomBytes = 2048;

enum class Format { IntelHex, Binary, HexDump, Listing };

// The defaults hold when no option is given: Intel HEX, a file chosen by DefaultOutput, stop at
// the first error, text diagnostics.
struct Options {
    bool version = false; // --version: the program's name and version, nothing else
    Format format = Format::IntelHex;
    // Unset means DefaultOutput chooses the target.
    std::optional<std::string> output; // "-" for standard output
    std::string source;
    AssemblyMode mode = AssemblyMode::StopAtFirstError;
    DiagnosticsFormat diagnostics = DiagnosticsFormat::Text;
};

// nullopt for any other name; ParseArguments turns that into a usage error listing the four names.
std::optional<Format> FormatNamed(const std::string& name) {
    if (name == "ihex")
        return Format::IntelHex;
    if (name == "bin")
        return Format::Binary;
    if (name == "hex")
        return Format::HexDump;
    if (name == "list")
        return Format::Listing;
    return std::nullopt;
}

// The value of option shortName / longName when args[i] is one ("-f X", "--format X",
// "--format=X"); advances i past a separate value.
std::optional<std::string> OptionValue(const std::vector<std::string>& args, std::size_t& i,
                                       const std::string& shortName, const std::string& longName) {
    const std::string& arg = args[i];
    // The "--name=X" form is tested first and may yield an empty value, as "--output=" does.
    if (arg.rfind(longName + "=", 0) == 0)
        return arg.substr(longName.size() + 1);
    // An empty shortName never matches, since an option is at least two characters long.
    if (arg != shortName && arg != longName)
        return std::nullopt;
    if (i + 1 >= args.size())
        throw UsageError{"option " + arg + " needs a value"};
    // For example, "-o out.hex" returns "out.hex" and leaves i on it, so the caller's ++i skips
    // it. A value glued on, as in "-oout.hex", is not recognised.
    return args[++i];
}

// Returns nullopt when help was asked for.
std::optional<Options> ParseArguments(const std::vector<std::string>& args) {
    Options options;
    bool sourceSeen = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" is not an option and counts as the source name; after "--" every argument
        // does.
        const bool option = !optionsEnded && arg.size() > 1 && arg[0] == '-';
        // Help returns at once, ignoring later arguments; an earlier bad argument has already
        // thrown.
        if (option && (arg == "-h" || arg == "--help"))
            return std::nullopt;
        if (option && arg == "--version") {
            options.version = true;
            // --version also returns at once, so no source file is needed.
            return options;
        }
        if (option && arg == "--") {
            optionsEnded = true;
        } else if (option && arg == "--keep-going") {
            options.mode = AssemblyMode::KeepGoing;
        } else if (const auto name =
                       option ? OptionValue(args, i, "", "--diagnostics-format") : std::nullopt) {
            if (*name == "json")
                options.diagnostics = DiagnosticsFormat::Json;
            else if (*name == "text")
                options.diagnostics = DiagnosticsFormat::Text;
            else
                throw UsageError{"unknown diagnostics format '" + *name + "' (text or json)"};
        } else if (const auto name =
                       option ? OptionValue(args, i, "-f", "--format") : std::nullopt) {
            const auto format = FormatNamed(*name);
            if (!format)
                throw UsageError{"unknown format '" + *name + "' (ihex, bin, hex or list)"};
            // A repeated -f or -o keeps the last value.
            options.format = *format;
        } else if (const auto path =
                       option ? OptionValue(args, i, "-o", "--output") : std::nullopt) {
            if (path->empty())
                throw UsageError{"option -o needs a file name"};
            options.output = *path;
        } else if (option) {
            throw UsageError{"unknown option '" + arg + "'"};
        } else {
            // A second name that is not an option is rejected, not silently replacing the first.
            if (sourceSeen)
                throw UsageError{"only one source file, please"};
            options.source = arg;
            sourceSeen = true;
        }
    }
    // Reached only when neither help nor --version ended the parse.
    if (!sourceSeen)
        throw UsageError{"no source file given"};
    return options;
}

// Without -o: Intel HEX next to the source as FILE.hex, raw bytes as FILE.bin, a listing as
// FILE.lst; the hex dump is for reading and goes to standard output.
std::string DefaultOutput(const Options& options) {
    // replace_extension turns "prog.vok" into "prog.hex" and adds the extension to a name that has
    // none.
    fs::path path(options.source);
    switch (options.format) {
    case Format::IntelHex:
        return path.replace_extension(".hex").string();
    case Format::Binary:
        return path.replace_extension(".bin").string();
    case Format::Listing:
        return path.replace_extension(".lst").string();
    // The hex dump falls through to "-", standard output.
    case Format::HexDump:
        break;
    }
    return "-";
}

std::string Render(Format format, const AssemblyResult& assembler) {
    const auto image = AssembledImage(assembler);
    switch (format) {
    case Format::IntelHex:
        return IntelHexText(image);
    case Format::Binary: // what the board's ROM can hold, so that voklink-sim reads it back
        // For example, a 3000-byte image yields its first 2048 bytes; a shorter image is written
        // whole.
        return std::string(image.begin(),
                           image.begin() + std::min<std::ptrdiff_t>(image.size(), kRomBytes));
    case Format::HexDump:
        return HexDumpText(image);
    case Format::Listing:
        // The listing is converted from Windows-1252 to UTF-8 before output.
        return Windows1252ToUtf8(ListingText(assembler));
    }
    // Reached only for a value outside the enum.
    return {};
}

bool SamePath(const std::string& a, const std::string& b) {
    std::error_code error;
    // The error_code form returns false whenever the check fails, as when the output does not
    // exist yet. So only an existing file that is the source itself, however its path is written,
    // counts as the same.
    return fs::equivalent(a, b, error);
}

} // namespace

std::string AsmUsage() {
    return "usage: voklink-asm [-f ihex|bin|hex|list] [-o OUT] [--keep-going]\n"
           "                   [--diagnostics-format=text|json] FILE.vok\n"
           "  -f ihex   Intel HEX (default), written to FILE.hex\n"
           "  -f bin    raw image from address 0, written to FILE.bin\n"
           "  -f hex    hex dump, 16 bytes a line, written to standard output\n"
           "  -f list   listing and symbol table, written to FILE.lst\n"
           "  -o OUT    write to OUT instead; -o - writes to standard output\n"
           "  --keep-going  skip a failing line and report the errors of every line\n"
           "  --diagnostics-format=json\n"
           "                the messages as one JSON array on standard error\n"
           "  -h, --help     this text\n"
           "  --version      the version of voklink-asm\n"
           "exit status: 0 assembled, 1 assembly failed, 2 usage or file error\n";
}

// Steps run in order: parse, version, read the source, choose the target, refuse to overwrite the
// source, assemble, render and write. Each failure returns before any output is written, with 2
// for usage and file errors and 1 for assembly.
int RunAsmCommand(const std::vector<std::string>& args, std::ostream& output,
                  std::ostream& errors) {
    Options options;
    try {
        const auto parsed = ParseArguments(args);
        if (!parsed) {
            // Help goes to output with success; a usage error goes to errors, followed by the same
            // text.
            output << AsmUsage();
            return kAsmSuccess;
        }
        options = *parsed;
    } catch (const UsageError& usage) {
        errors << kProgram << ": " << usage.text << "\n" << AsmUsage();
        return kAsmUsageOrFileError;
    }
    if (options.version) {
        output << kProgram << " " << VOKLINK_VERSION << "\n";
        return kAsmSuccess;
    }

    // The source is read before the target is checked, so a missing source is reported first.
    const auto content = ReadSourceFile(kProgram, options.source, errors);
    if (!content)
        return kAsmUsageOrFileError;
    const std::string target = options.output.value_or(DefaultOutput(options));
    // "-" skips the check, since standard output cannot be the source file.
    if (target != "-" && SamePath(target, options.source)) {
        errors << kProgram << ": the output " << target << " would overwrite the source\n";
        return kAsmUsageOrFileError;
    }

    SourceAssembly assembly(options.source, errors, options.diagnostics, options.mode);
    if (!assembly.Assemble(*content))
        return kAsmFailed;

    const std::string rendered = Render(options.format, assembly.Result());
    if (target == "-") {
        output.write(rendered.data(), static_cast<std::streamsize>(rendered.size()));
        // Flushing first makes a buffered write failure show in the stream state checked next.
        output.flush();
        if (!output) { // a full disk or a closed pipe: the output is lost
            errors << kProgram << ": cannot write standard output\n";
            return kAsmUsageOrFileError;
        }
        return kAsmSuccess;
    }
    std::string problem;
    // On failure, problem holds the reason printed after the target's name.
    if (!WriteOutputFile(target, rendered, problem)) {
        errors << kProgram << ": cannot write " << target << ": " << problem << "\n";
        return kAsmUsageOrFileError;
    }
    return kAsmSuccess;
}

} // namespace voklink
