// BoardRun: voklink-sim's run of a program, on the debugger's host road, following the program
// by what comes over the link.
#include "BoardRun.h"

#include "CommandLineDialogs.h"
#include "SimCommand.h"
#include "TerminalText.h"
#include "assembler/Assembler.h"
#include "board/SimulatedBoard.h"
#include "debugger/Debugger.h"
#include "debugger/ProgramDriver.h"
#include "debugger/RunRoad.h"
#include "debugger/SilentRunWindow.h"
#include "link/HexText.h"
#include "link/Protocol.h"
#include "link/TargetLink.h"
#include "platform/Clock.h"

#include <array>
#include <string>
#include <vector>

namespace voklink {
namespace {

constexpr const char* kProgram = "voklink-sim";

// The board's own word on its state, for the summary.
std::string StateName(Debugger& debugger) {
    std::array<std::uint8_t, 8> reply{};
    if (!debugger.FetchTargetState(reply))
        return "not answering";
    switch (reply[FetchReply::State]) {
    case FetchReply::Halted:
        return "halted";
    case FetchReply::Running:
        return "running";
    case FetchReply::Stepping:
        return "stepping";
    case FetchReply::AtBreak:
        return "at a break";
    default:
        return "in state " + std::to_string(reply[FetchReply::State]);
    }
}

// "dump PC 0004  SP E0  C 0  Z 1" from the status bytes of the dump just closed.
std::string DumpLine(const std::array<std::uint8_t, 8>& status) {
    return "dump PC " + HexText(static_cast<std::int16_t>(status[0] << 8 | status[1]), 4) +
           "  SP " + HexText(status[2], 2) + "  C " + std::to_string(status[3] & 1) + "  Z " +
           std::to_string(status[3] >> 2 & 1);
}

} // namespace

int RunOnBoard(std::shared_ptr<const AssemblyResult> program, const BoardRunSettings& settings,
               SimulatedBoard& board, HidBackend& backend, std::ostream& output,
               std::ostream& errors) {
    TargetLink link(backend);
    // The debugger's message boxes, as "voklink-sim: text".
    CommandLineDialogs dialogs(kProgram, errors, [] { return 0; });
    VirtualClock clock;
    Assembler assembler(dialogs);
    Debugger debugger(link, assembler, dialogs, clock);
    // The budget is exact: the board executes nothing past it until the stop arrives.
    board.LimitInstructions(settings.instructionBudget);

    // The Run command's road, as the application takes it.
    SilentRunWindow window;
    RunRoad road(assembler, debugger, dialogs);
    switch (road.RunAssembled(std::move(program), window)) {
    case RunOutcome::Shown:
        break;
    case RunOutcome::ResetFailed:
        errors << kProgram << ": the board did not report ready\n";
        return kSimFailed;
    default:
        return kSimFailed; // the road has told why
    }
    debugger.ChooseNumberBase(settings.numberBase);

    ProgramDriver driver(debugger);
    driver.OutputLine = [&](const std::string& line) { output << TerminalText(line) << "\n"; };
    if (settings.dumps)
        driver.DumpClosed = [&] { output << DumpLine(debugger.StatusBytes) << "\n"; };
    const DriveEnd end =
        driver.Run([&] { return board.InstructionsExecuted() >= settings.instructionBudget; });
    output.flush();

    const bool limitReached = end == DriveEnd::Stopped;
    const auto& status = debugger.StatusBytes; // of the last dump
    errors << kProgram << ": " << StateName(debugger) << " at "
           << HexText(static_cast<std::int16_t>(status[0] << 8 | status[1]), 4) << " after "
           << board.InstructionsExecuted() << " instructions"
           << (limitReached ? " (instruction limit reached)" : "") << "\n";
    return end == DriveEnd::Fault ? kSimProgramFault : kSimSuccess;
}

} // namespace voklink
