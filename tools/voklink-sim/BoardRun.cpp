// BoardRun: voklink-sim's run of a program, on the debugger's host road, following the program
// by what comes over the link.
#include "BoardRun.h"

#include "CommandLineDialogs.h"
#include "SimCommand.h"
#include "TerminalText.h"
#include "assembler/Assembler.h"
#include "board/BoardEvents.h"
#include "board/SimulatedBoard.h"
#include "debugger/Debugger.h"
#include "debugger/RunRoad.h"
#include "debugger/RunWindow.h"
#include "link/HexText.h"
#include "link/TargetLink.h"
#include "platform/Clock.h"

#include <array>
#include <string>
#include <vector>

namespace voklink {
namespace {

constexpr const char* kProgram = "voklink-sim";
// The reply to the state request: byte 6 the board's state, byte 7 the events waiting.
constexpr std::size_t kFetchState = 5;
constexpr std::size_t kFetchEventsWaiting = 6;
constexpr std::uint8_t kStateRunning = 1;
constexpr std::uint8_t kStateStepping = 2;

// What the link has told about the program so far.
struct ProgramWatch {
    int events = 0;
    bool breakSeen = false;
    bool faultSeen = false; // a bad-command event: the board halted on bytes it cannot execute
};

struct FetchedState {
    bool answered = false;
    std::uint8_t state = 0;
    std::uint8_t eventsWaiting = 0;
};

// The board's own word on its state.
FetchedState FetchState(Debugger& debugger) {
    std::array<std::uint8_t, 8> reply{};
    const bool answered = debugger.FetchTargetState(reply);
    return {answered, reply[kFetchState], reply[kFetchEventsWaiting]};
}

std::string StateName(const FetchedState& fetched) {
    if (!fetched.answered)
        return "not answering";
    switch (fetched.state) {
    case 0:
        return "halted";
    case kStateRunning:
        return "running";
    case kStateStepping:
        return "stepping";
    case 3:
        return "at a break";
    default:
        return "in state " + std::to_string(fetched.state);
    }
}

// The terminal shows only the output lines, which the event observer prints: a window that
// draws nothing, so the debugger builds no display texts.
class NoWindow final : public RunWindow {
  public:
    std::string ListingText() const override { return listing_; }
    void SetListingText(const std::string& text) override { listing_ = text; }
    void SelectListing(int, int) override {}
    void SetHeader(const std::string&) override {}
    void SetRegisters(const std::string&) override {}
    void SetRegisterFontSize(double) override {}
    void SetStack(const std::string&) override {}
    void AddEchoLine(const std::string&) override {}
    void StopMonitor() override {}
    void StartMonitor() override {}
    void ShowWindow() override {}
    bool DrawsNow() override { return false; }
    void FillRegisterChooser(const std::vector<std::string>&) override {}

  private:
    std::string listing_; // the reset's progress is written after what it reads back
};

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
    NoWindow window;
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

    ProgramWatch watch;
    debugger.EventObserver = [&](const std::array<std::uint8_t, 8>& event) {
        ++watch.events;
        // A dump's events (RAM rows, status, ports) carry the state, never an output line.
        if (event[0] >= EventRamBase) {
            if (event[0] == EventPortMarks && settings.dumps)
                output << DumpLine(debugger.StatusBytes) << "\n";
            return;
        }
        if (const std::string line = debugger.EventLine(); !line.empty())
            output << TerminalText(line) << "\n";
        if (event[0] == EventBreak) // the debugger has answered it with a step
            watch.breakSeen = true;
        else if (event[0] == EventBadCommand)
            watch.faultSeen = true;
    };

    // Ticks until the program has stopped and the board has nothing more to say. A board
    // halted by the budget's stop executes nothing more, so a break or a fault that still
    // arrives after it came before the stop.
    debugger.RunProgram();
    bool stopSent = false;
    for (;;) {
        const int before = watch.events;
        debugger.MonitorTick();
        const bool quiet = watch.events == before;
        const bool stopped = watch.breakSeen || watch.faultSeen || stopSent;
        if (quiet) {
            if (stopped)
                break;
            // Quiet without a word of stopping: ask the board whether it still runs.
            const FetchedState fetched = FetchState(debugger);
            const bool runs = fetched.state == kStateRunning || fetched.state == kStateStepping;
            if (!fetched.answered || (!runs && fetched.eventsWaiting == 0))
                break;
        }
        if (!stopped && board.InstructionsExecuted() >= settings.instructionBudget) {
            debugger.StopProgram(); // its dump comes with the next ticks
            stopSent = true;
        }
    }
    output.flush();

    const bool limitReached = stopSent && !watch.breakSeen && !watch.faultSeen;
    const auto& status = debugger.StatusBytes; // of the last dump
    errors << kProgram << ": " << StateName(FetchState(debugger)) << " at "
           << HexText(static_cast<std::int16_t>(status[0] << 8 | status[1]), 4) << " after "
           << board.InstructionsExecuted() << " instructions"
           << (limitReached ? " (instruction limit reached)" : "") << "\n";
    return watch.faultSeen ? kSimProgramFault : kSimSuccess;
}

} // namespace voklink
