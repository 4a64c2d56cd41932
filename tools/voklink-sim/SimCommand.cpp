// SimCommand: voklink-sim from its arguments to its exit status. The program travels the
// same road as in the application: assemble, reset, quick download, start preparation, run,
// and a poll per tick, all over the link to the simulated board.
#include "SimCommand.h"

#include "EventLines.h"
#include "SourceAssembly.h"
#include "assembler/Assembler.h"
#include "assembler/SourceFile.h"
#include "board/SimulatedBoard.h"
#include "board/SimulatedBoardBackend.h"
#include "link/HexText.h"
#include "link/TargetLink.h"
#include "platform/Windows1252.h"

#include <optional>

namespace voklink {
namespace {

constexpr const char* kProgram = "voklink-sim";
constexpr std::uint64_t kDefaultInstructionBudget = 100000;
constexpr int kEventsPerTick = 15;

struct Options {
    std::string source;
    std::uint64_t instructionBudget = kDefaultInstructionBudget;
    OutputBase base = OutputBase::Hexadecimal;
    bool dumps = false;
};

std::uint64_t ParseCount(const std::string& text) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos ||
        text.size() > 12)
        throw UsageError{"'" + text + "' is not a number of instructions"};
    return std::stoull(text);
}

// nullopt when help was asked for.
std::optional<Options> ParseArguments(const std::vector<std::string>& args) {
    Options options;
    bool sourceSeen = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-h" || arg == "--help")
            return std::nullopt;
        if (arg == "-n" || arg == "--instructions") {
            if (i + 1 >= args.size())
                throw UsageError{"option " + arg + " needs a value"};
            options.instructionBudget = ParseCount(args[++i]);
        } else if (arg == "--dec") {
            options.base = OutputBase::Decimal;
        } else if (arg == "--bin") {
            options.base = OutputBase::Binary;
        } else if (arg == "--hex") {
            options.base = OutputBase::Hexadecimal;
        } else if (arg == "--dumps") {
            options.dumps = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            throw UsageError{"unknown option '" + arg + "'"};
        } else {
            if (sourceSeen)
                throw UsageError{"only one source file, please"};
            options.source = arg;
            sourceSeen = true;
        }
    }
    if (!sourceSeen)
        throw UsageError{"no source file given"};
    return options;
}

// The host's reset: a step, the reset, the ready reply.
bool ResetBoard(TargetLink& link) {
    link.SendCommand(CmdStep);
    link.SendCommand(CmdReset);
    return link.PollReply() &&
           (link.ReplyBuffer()[1] == SimulatedBoard::kReadyReply || link.ReplyBuffer()[1] == 0x82);
}

// Quick blocks over 0..LocationCounter; the first block not confirmed ends it.
std::optional<std::int32_t> DownloadImage(TargetLink& link, const Assembler& assembler) {
    auto cell = [&](std::int32_t address) -> std::uint8_t {
        return address < Assembler::kImageCells
                   ? assembler.CodeImage[static_cast<std::size_t>(address)]
                   : 0;
    };
    for (std::int32_t a = 0; a <= assembler.LocationCounter; a += 4) {
        link.SendCommand(CmdWriteRomQuick, static_cast<std::uint8_t>(a & 0xFF),
                         static_cast<std::uint8_t>(a >> 8), cell(a), cell(a + 1), cell(a + 2),
                         cell(a + 3), cell(a + 4));
        link.ReadReply();
        const auto check = static_cast<std::uint8_t>(cell(a) ^ cell(a + 1) ^ cell(a + 2) ^
                                                     cell(a + 3) ^ (a & 0xFF) ^ (a >> 8));
        if (link.ReplyBuffer()[1] != check)
            return a;
    }
    return std::nullopt;
}

bool PrepareStart(TargetLink& link) {
    const std::uint8_t writes[][2] = {{0x40, 0x00}, {0x41, 0x00}, {0x42, 0xE0}, {0x44, 0x00}};
    for (const auto& write : writes) {
        link.SendCommand(CmdWriteRam, write[0], 0, write[1]);
        link.ReadReply();
        if (write[0] == 0x42 && link.ReplyBuffer()[1] != 0xE0)
            return false;
    }
    return true;
}

class Monitor {
  public:
    Monitor(TargetLink& link, const Options& options, const Assembler& assembler,
            std::ostream& output)
        : link_(link), options_(options),
          output_(output), names_{&assembler.ByteSymbols, &assembler.WordSymbols} {}

    // One tick: a poll and up to 15 events. False when no event came.
    bool Tick() {
        link_.SendCommand(CmdPoll);
        int handled = 0;
        while (handled < kEventsPerTick && link_.PollReply()) {
            Handle(link_.ReplyBuffer());
            ++handled;
        }
        return handled > 0;
    }

    bool SawFault() const { return sawFault_; }

  private:
    void Handle(const std::array<std::uint8_t, 9>& reply) {
        BoardReport event{};
        for (std::size_t k = 1; k <= event.size(); ++k)
            event[k - 1] = reply[k];
        if (event[0] == EventBreak)
            link_.SendCommand(CmdStep); // as the debugger answers a break
        if (event[0] == EventBadCommand)
            sawFault_ = true;
        if (event[0] == EventStatus)
            status_ = event;
        if (event[0] == EventPortMarks && options_.dumps)
            output_ << DumpLine() << "\n";
        const std::string line = EventLine(event, names_, options_.base);
        if (!line.empty())
            output_ << Windows1252ToUtf8(line) << "\n";
    }

    std::string DumpLine() const {
        return "dump PC " + HexText(static_cast<std::int16_t>(status_[1] << 8 | status_[2]), 4) +
               "  SP " + HexText(status_[3], 2) + "  C " + std::to_string(status_[4] & 1) + "  Z " +
               std::to_string(status_[4] >> 2 & 1);
    }

    TargetLink& link_;
    const Options& options_;
    std::ostream& output_;
    RegisterNames names_;
    BoardReport status_{};
    bool sawFault_ = false;
};

const char* StateName(BoardState state) {
    switch (state) {
    case BoardState::Halted:
        return "halted";
    case BoardState::Running:
        return "running";
    case BoardState::Stepping:
        return "stepping";
    case BoardState::AtBreak:
        return "at a break";
    case BoardState::Unplugged:
        return "unplugged";
    }
    return "";
}

} // namespace

std::string SimUsage() {
    return "usage: voklink-sim [-n COUNT] [--hex|--dec|--bin] [--dumps] FILE.vok\n"
           "  assembles FILE.vok, downloads it to the simulated board, runs it and prints\n"
           "  its debug output, one line an event, in the order they arrive\n"
           "  -n COUNT   stop after about COUNT instructions (default 100000)\n"
           "  --dec, --bin  register output in decimal or base 2 (default hexadecimal)\n"
           "  --dumps    also a line for each state dump (while running, at breaks and stops)\n"
           "exit status: 0 stopped at a break or after COUNT instructions, 1 assembly or\n"
           "download failed, 2 usage or file error, 3 the program hit a bad instruction\n";
}

int RunSimCommand(const std::vector<std::string>& args, std::ostream& output,
                  std::ostream& errors) {
    Options options;
    try {
        const auto parsed = ParseArguments(args);
        if (!parsed) {
            output << SimUsage();
            return kSimSuccess;
        }
        options = *parsed;
    } catch (const UsageError& usage) {
        errors << kProgram << ": " << usage.text << "\n" << SimUsage();
        return kSimUsageOrFileError;
    }

    const auto content = ReadSourceFile(kProgram, options.source, errors);
    if (!content)
        return kSimUsageOrFileError;

    SourceAssembly assembly(options.source, errors);
    if (!assembly.Assemble(*content))
        return kSimFailed;
    const Assembler& assembler = assembly.Result();

    SimulatedBoard board;
    SimulatedBoardBackend backend(board);
    TargetLink link(backend);
    if (!ResetBoard(link)) {
        errors << kProgram << ": the board did not report ready\n";
        return kSimFailed;
    }
    if (const auto failed = DownloadImage(link, assembler)) {
        errors << kProgram << ": download failed at "
               << HexText(static_cast<std::int16_t>(*failed), 4) << "\n";
        return kSimFailed;
    }
    if (!PrepareStart(link)) {
        errors << kProgram << ": start preparation failed\n";
        return kSimFailed;
    }

    Monitor monitor(link, options, assembler, output);
    link.SendCommand(CmdRun);
    link.ReadReply();
    bool budgetSpent = false;
    for (;;) {
        const bool gotEvents = monitor.Tick();
        if (board.State() != BoardState::Running && !gotEvents)
            break;
        if (!budgetSpent && board.InstructionsExecuted() >= options.instructionBudget) {
            budgetSpent = true;
            link.SendCommand(CmdStop); // its dump is read by the next ticks
        }
    }
    output.flush();

    errors << kProgram << ": " << StateName(board.State()) << " at "
           << HexText(static_cast<std::int16_t>(board.Memory().ProgramCounter()), 4) << " after "
           << board.InstructionsExecuted() << " instructions"
           << (budgetSpent ? " (instruction limit reached)" : "") << "\n";
    return monitor.SawFault() && board.State() == BoardState::Halted && !budgetSpent
               ? kSimProgramFault
               : kSimSuccess;
}

} // namespace voklink
