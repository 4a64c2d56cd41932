// Random sessions on the simulated board (fixed seeds): breakpoints toggled, run, step, step
// over, step out, stop, run to line, the window closed (and the next one opened on the same
// download), the board unplugged and plugged in again, and replies lost at the breakpoints' ROM and
// program-counter writes. After each action the board's ROM differs from the download only in cells
// the host knows as patched (and equals it when none is), a close leaves no patched cell unnamed,
// the program's output is that of a run without breakpoints up to the first unplug (a loss of power
// clears the program's registers), and the run state never leaves the table: no move is refused,
// every state seen is one the table names, the states that wait for the run after a step over a
// breakpoint or for the next step of a step over or out never outlast the next quiet tick, and a
// program the host holds as not running does not run on the board.
#include "DebuggerFixture.h"

#include "debugger/RunStateMachine.h"

#include <algorithm>
#include <random>

namespace voklink::testing {
namespace {

// Each round prints B0 from 1 to 5, then B1 (5), then stops at its own break. The counting
// is a subroutine, for step over and step out.
const std::vector<std::string> kRounds = {"start:  clr B0",
                                          "        clr B1",
                                          "loop:   call count",
                                          "        debug B0",
                                          "        cmp B0, 5",
                                          "        jnz loop",
                                          "        debug B1",
                                          "        break",
                                          "        jmp start",
                                          "count:  inc B0",
                                          "        inc B1",
                                          "        ret",
                                          "END"};
const std::vector<std::string> kRoundOutput = {"B 0: 01", "B 0: 02", "B 0: 03",
                                               "B 0: 04", "B 0: 05", "B 1: 05"};
constexpr int kLastLine = 12;

class RunControlRandomTest : public SimulatedBoardTest {
  protected:
    RunControlRandomTest() { CountEvents(); }

    void Ticks(int count) {
        for (int tick = 0; tick < count; ++tick)
            debugger.MonitorTick();
    }
    // Cells that differ from the download and are not on the host's list of patched cells.
    std::vector<int> CellsUnknownToTheHost() const {
        std::vector<int> cells;
        for (int a = 0; a <= program->LocationCounter; ++a) {
            const bool differs = board.Memory().Rom(static_cast<std::uint16_t>(a)) !=
                                 program->CodeImage[static_cast<std::size_t>(a)];
            if (differs && debugger.PatchedCells().count(a) == 0)
                cells.push_back(a);
        }
        return cells;
    }
    // The output so far, without "Break" and the host's messages, is the rounds' output.
    bool OutputAsWithoutBreakpoints(std::string& first, std::size_t lines) const {
        std::size_t k = 0;
        for (std::size_t n = 0; n < lines && n < window.echoLines.size(); ++n) {
            const std::string& line = window.echoLines[n];
            if (line == "Break")
                continue;
            if (line != kRoundOutput[k % kRoundOutput.size()]) {
                first = "line " + std::to_string(k) + ": " + line;
                return false;
            }
            ++k;
        }
        return true;
    }
    static bool NamedByTheTable(RunControlState state) {
        for (const RunTransition& transition : RunTransitions()) {
            if (transition.from == state || transition.to == state)
                return true;
        }
        return false;
    }
};

TEST_F(RunControlRandomTest, RandomSessionsKeepTheRomTheOutputAndTheStateTable) {
    ::testing::internal::CaptureStderr();
    for (unsigned seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        const auto pick = [&random](int low, int high) {
            return std::uniform_int_distribution<int>(low, high)(random);
        };
        board.PlugIn();
        board.Reset();
        window.echoLines.clear();
        dialogs.shown.clear();
        // The output lines before the first unplug of the session.
        std::size_t linesBeforeUnplug = std::string::npos;
        Load(kRounds);
        for (const int line : debugger.Breakpoints().Lines())
            debugger.ToggleBreakpoint(line); // a fresh session
        ASSERT_TRUE(RomAsDownloaded());
        std::string history;
        for (int action = 0; action < 40; ++action) {
            const int kind = pick(0, 13);
            std::string what;
            switch (kind) {
            case 0:
            case 1:
                what = "toggle " + std::to_string(debugger.ToggleBreakpoint(pick(1, kLastLine)));
                break;
            case 2:
            case 3:
                what = "run";
                debugger.RunProgram();
                Ticks(pick(1, 30));
                break;
            case 4:
                what = "step";
                debugger.StepProgram();
                Ticks(pick(1, 4));
                break;
            case 5:
                what = "stop";
                debugger.HaltProgram();
                break;
            case 6: {
                const int line = pick(1, kLastLine);
                what = "run to line " + std::to_string(line);
                debugger.RunToLine(line);
                Ticks(pick(1, 30));
                break;
            }
            case 7: {
                what = "lost reply";
                const std::uint8_t codes[] = {CmdWriteRom, CmdReadRom, CmdWriteRam};
                const int code = pick(0, 2);
                const int occurrence = pick(1, 2);
                what += " " + std::to_string(code) + "/" + std::to_string(occurrence);
                board.LoseReplyTo(codes[code], occurrence);
                break;
            }
            case 10: {
                what = "close";
                dialogs.shown.clear();
                debugger.DetachWindow(&window);
                const bool named = !dialogs.shown.empty() &&
                                   dialogs.shown.back().text == debugger.UnconfirmedCellsMessage();
                ASSERT_TRUE(debugger.PatchedCells().empty() || named)
                    << "patched cells left unnamed at the close\n"
                    << history;
                debugger.AttachWindow(&window);
                break;
            }
            case 11:
                if (board.IsPlugged()) {
                    what = "unplug";
                    linesBeforeUnplug = std::min(linesBeforeUnplug, window.echoLines.size());
                    board.Unplug();
                } else {
                    what = "plug in";
                    board.PlugIn();
                }
                break;
            case 12:
                what = "step over";
                debugger.StepOver();
                Ticks(pick(1, 30));
                break;
            case 13:
                what = "step out";
                debugger.StepOut();
                Ticks(pick(1, 30));
                break;
            default:
                what = "ticks";
                Ticks(pick(1, 10));
                break;
            }
            // The actions so far, each with the program counter shown and the run state after.
            history += what + "(" + std::to_string(debugger.StatusBytes[1]) + "," +
                       RunStateName(debugger.ControlState()) + ") ";
            SCOPED_TRACE("action " + std::to_string(action) + ": " + what);
            ASSERT_TRUE(NamedByTheTable(debugger.ControlState())) << history;
            if (debugger.ControlState() == RunControlState::SteppedOverBreakpoint ||
                debugger.ControlState() == RunControlState::SeriesStepped) {
                // The step's dump came in a tick that did not end quiet: the next one runs on
                // (or steps on, or ends the series).
                const RunControlState waiting = debugger.ControlState();
                debugger.MonitorTick();
                ASSERT_NE(debugger.ControlState(), waiting) << history;
            }
            // The host never loses a program that runs: when it holds the program as halted
            // or at a break, so is the board.
            if (!IsRunningState(debugger.ControlState())) {
                ASSERT_NE(board.State(), BoardState::Running) << history;
            }
            ASSERT_EQ(CellsUnknownToTheHost(), std::vector<int>{});
            if (debugger.PatchedCells().empty()) {
                ASSERT_TRUE(RomAsDownloaded());
            }
            std::string wrong;
            ASSERT_TRUE(OutputAsWithoutBreakpoints(wrong, linesBeforeUnplug)) << wrong << "\n"
                                                                              << history;
        }
        // The end of a session puts every cell back.
        board.PlugIn();
        board.LoseReplyTo(0, 0);
        debugger.ReleaseBreakpoints();
        ASSERT_EQ(debugger.PatchedCells().size(), 0u);
        ASSERT_TRUE(RomAsDownloaded());
    }
    const std::string logged = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(logged.find("run state:"), std::string::npos) << logged;
}

} // namespace
} // namespace voklink::testing
