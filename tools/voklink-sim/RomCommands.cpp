// RomCommands: the options of the two ROM commands, the image from a source or a raw file,
// and the terminal's stand-ins for the memory window's text box and its page questions.
#include "RomCommands.h"

#include "SimCommand.h"
#include "SourceAssembly.h"
#include "analysis/MemoryAnalysis.h"
#include "assembler/Assembler.h"
#include "debugger/Debugger.h"
#include "link/TargetLink.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Windows1252.h"

#include <algorithm>
#include <string>
#include <utility>

namespace voklink {
namespace {

constexpr const char* kProgram = "voklink-sim";
constexpr std::size_t kRomBytes = 2048;
constexpr int kMostPages = 100000;

constexpr const char* kEmptyRowColumn = "  ................\r\n";

enum class RomCommand { Disassemble, DumpRom };

struct RomOptions {
    RomCommand command = RomCommand::Disassemble;
    int pages = 1;
    std::string file;
    bool help = false;
};

int ParsePages(const std::string& text) {
    if (text.empty() || text.size() > 6 ||
        text.find_first_not_of("0123456789") != std::string::npos || std::stoi(text) < 1 ||
        std::stoi(text) > kMostPages)
        throw UsageError{"'" + text + "' is not a number of pages (1 to 100000)"};
    return std::stoi(text);
}

// nullopt when the arguments name neither ROM command.
std::optional<RomOptions> ParseRomArguments(const std::vector<std::string>& args) {
    const auto named = [&](const char* option) {
        return std::find(args.begin(), args.end(), option) != args.end();
    };
    if (!named("--disassemble") && !named("--dump-rom"))
        return std::nullopt;
    if (named("--disassemble") && named("--dump-rom"))
        throw UsageError{"--disassemble or --dump-rom, not both"};

    RomOptions options;
    options.command = named("--dump-rom") ? RomCommand::DumpRom : RomCommand::Disassemble;
    bool fileSeen = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--disassemble" || arg == "--dump-rom")
            continue;
        if (arg == "-h" || arg == "--help") {
            options.help = true;
        } else if (arg == "--pages") {
            if (i + 1 >= args.size())
                throw UsageError{"option --pages needs a value"};
            options.pages = ParsePages(args[++i]);
        } else if (arg.size() > 1 && arg[0] == '-') {
            throw UsageError{
                "unknown option '" + arg + "' with " +
                (options.command == RomCommand::DumpRom ? "--dump-rom" : "--disassemble")};
        } else {
            if (fileSeen)
                throw UsageError{"only one file, please"};
            options.file = arg;
            fileSeen = true;
        }
    }
    if (!fileSeen && !options.help)
        throw UsageError{"no file given"};
    return options;
}

bool IsRawImage(const std::string& path) {
    const std::string extension = ".bin";
    return path.size() > extension.size() &&
           Assembler::UpperCase(path.substr(path.size() - extension.size())) == ".BIN";
}

// at on a terminal: each page is printed when its question comes, as the box shows it then —
// the disassembler's page whole, the dump's text from where the page before ended.
class TerminalTextBox final : public AnalyseWindow {
  public:
    // opening: a first line of the box's text the terminal leaves out.
    explicit TerminalTextBox(std::string opening = {}) : opening_(std::move(opening)) {}

    void SetOutputText(const std::string& text) override {
        text_ = text;
        printed_ = 0;
    }
    void AppendOutput(const std::string& text) override { text_ += text; }

    void PrintNew(std::ostream& output) {
        if (printed_ == 0 && !opening_.empty() && text_.starts_with(opening_))
            printed_ = opening_.size();
        std::string page = text_.substr(std::min(printed_, text_.size()));
        printed_ = text_.size();
        page.erase(std::remove(page.begin(), page.end(), '\r'), page.end());
        output << Windows1252ToUtf8(page);
        endsLine_ = page.empty() ? endsLine_ : page.back() == '\n';
    }
    bool EndsLine() const { return endsLine_; }

  private:
    std::string opening_;
    std::string text_;
    std::size_t printed_ = 0;
    bool endsLine_ = true;
};

// Answers Yes to the page question until the pages asked for are printed; every other
// message goes to the error stream.
class PagingAnswers final : public Dialogs {
  public:
    PagingAnswers(TerminalTextBox& box, int pages, std::ostream& output, std::ostream& errors)
        : box_(box), pages_(pages), output_(output), errors_(errors) {}

    MessageAnswer ShowMessage(const std::string& text, const std::string&, MessageButtons buttons,
                              bool) override {
        if (buttons == MessageButtons::YesNo) {
            box_.PrintNew(output_);
            return ++pagesPrinted_ < pages_ ? MessageAnswer::Yes : MessageAnswer::No;
        }
        errors_ << kProgram << ": " << text << "\n";
        return buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::Cancel;
    }
    std::string InputBox(const std::string&, const std::string&, const std::string&, int,
                         int) override {
        return {};
    }

  private:
    TerminalTextBox& box_;
    int pages_;
    int pagesPrinted_ = 0;
    std::ostream& output_;
    std::ostream& errors_;
};

// The code image to download; nullptr when the file cannot be used and the reason has been
// printed. fileError tells a file error (exit 2) from a failed assembly (exit 1).
std::shared_ptr<const AssemblyResult> LoadImage(const RomOptions& options, std::ostream& errors,
                                                bool& fileError) {
    fileError = true;
    const auto content = ReadSourceFile(kProgram, options.file, errors);
    if (!content)
        return nullptr;
    if (IsRawImage(options.file)) {
        if (content->size() > kRomBytes) {
            errors << kProgram << ": " << options.file << " holds " << content->size()
                   << " bytes; a ROM image holds at most " << kRomBytes << "\n";
            return nullptr;
        }
        auto image = std::make_shared<AssemblyResult>();
        std::copy(content->begin(), content->end(), image->CodeImage.begin());
        // As after an assembly: the address after the last byte.
        image->LocationCounter = static_cast<std::int32_t>(content->size());
        return image;
    }
    fileError = false;
    SourceAssembly assembly(options.file, errors);
    if (!assembly.Assemble(*content))
        return nullptr;
    return assembly.Program();
}

} // namespace

std::string RomCommandUsage() {
    return "  downloads FILE (a .vok source, or a raw image of up to 2048 bytes named .bin)\n"
           "  to the simulated board and prints what the memory window reads back:\n"
           "  --disassemble  its disassembly of ROM, ten lines a page\n"
           "  --dump-rom     its ROM dump, sixteen rows a page\n"
           "  --pages N      how many pages (default 1)\n";
}

std::optional<int> RunRomCommand(const std::vector<std::string>& args, std::ostream& output,
                                 std::ostream& errors, HidBackend& backend) {
    RomOptions options;
    try {
        const auto parsed = ParseRomArguments(args);
        if (!parsed)
            return std::nullopt;
        options = *parsed;
    } catch (const UsageError& usage) {
        errors << kProgram << ": " << usage.text << "\n" << SimUsage();
        return kSimUsageOrFileError;
    }
    if (options.help) {
        output << SimUsage();
        return kSimSuccess;
    }

    // The dump's text opens with the character column of the empty row before address 0, a
    // line of dots that belongs to no row; the terminal starts at the row of address 0.
    TerminalTextBox box(options.command == RomCommand::DumpRom ? kEmptyRowColumn : "");
    PagingAnswers answers(box, options.pages, output, errors);
    bool fileError = false;
    const auto program = LoadImage(options, errors, fileError);
    if (!program)
        return fileError ? kSimUsageOrFileError : kSimFailed;
    // The disassembler looks its mnemonics up in this assembler's instruction table.
    Assembler image(answers);
    image.LoadInstructionTable();

    VirtualClock clock;
    TargetLink link(backend);
    Debugger debugger(link, image, answers, clock);
    MemoryAnalysis analysis(link, image, debugger, answers, clock);
    analysis.AttachWindow(&box);
    if (!debugger.ResetTarget()) {
        errors << kProgram << ": the board did not report ready\n";
        return kSimFailed;
    }
    if (!debugger.DownloadCode(program))
        return kSimFailed; // its message is printed

    if (options.command == RomCommand::Disassemble)
        analysis.DisassClick();
    else
        analysis.ReadRomClick();
    if (!box.EndsLine())
        output << "\n";
    output.flush();
    return kSimSuccess;
}

} // namespace voklink
