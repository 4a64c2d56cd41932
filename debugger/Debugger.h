// Debugger: the host side of debugging — reset, download and start preparation, the monitor
// loop over the board's debug events, the texts of the debugger window, and the window's
// commands. One for the whole application; it outlives every debugger window.
#pragma once

#include "debugger/BreakpointLines.h"
#include "debugger/DebuggerWindow.h"
#include "debugger/DisplayChoices.h"
#include "debugger/RunStateMachine.h"
#include "debugger/SnapshotHistory.h"
#include "debugger/SourcePosition.h"
#include "debugger/StepHistory.h"
#include "debugger/TargetRunState.h"
#include "timeline/DumpRecord.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace voklink {

class Assembler;
struct AssemblyResult;
class Clock;
class Dialogs;
class TargetLink;

// How to call it (the Run command, voklink-sim):
//
//     debugger.AttachWindow(&window);       // the window created last gets the texts
//     if (debugger.ResetTarget() && debugger.DownloadCode(assembler.Assemble(text)) &&
//         debugger.PrepareStart()) ...
//     debugger.NumberBase = OutputBase::Hexadecimal; debugger.RefreshDebugView();
//     debugger.RunProgram();                // then MonitorTick() at every tick of T1
//
// Without a window the progress texts are dropped and nothing is drawn; the exchanges with
// the board happen all the same. The debugger keeps the program it downloaded: the listing,
// the symbol view, the chooser, the output lines' names and the register change read that
// program and its text, whatever the assembler or the editor hold meanwhile.
class Debugger {
  public:
    static constexpr int kHistoryRows = 11; // row 0 the newest snapshot, row 10 never shown
    static constexpr int kReadyReportsExamined = 34;

    Debugger(TargetLink& link, Assembler& assembler, Dialogs& dialogs, Clock& clock);

    // Whether a reset writes its progress into the addressed window's listing. Only the Run
    // sequence's own reset does; the memory window's resets leave the listing alone.
    enum class ResetProgress { InListing, Silent };

    // --- The window ------------------------------------------------------------------------
    // The window that gets the texts from now on; earlier ones keep what they show.
    void AttachWindow(DebuggerWindow* window);
    // A window that closes lets go of itself. When it was the addressed one, the newest
    // window still attached is addressed again. The addressed window takes the
    // breakpoints' patches in ROM with it.
    void DetachWindow(DebuggerWindow* window);
    DebuggerWindow* Window() const { return window_; }

    // The program on the board: what the last DownloadCode sent, with the text it was cut
    // from. An empty program before the first download.
    const AssemblyResult& Program() const { return *program_; }
    std::shared_ptr<const AssemblyResult> KeptProgram() const { return program_; }
    // Takes a program as the one on the board without sending it (nullptr: an empty one):
    // for a window that shows a board loaded earlier.
    void KeepProgram(std::shared_ptr<const AssemblyResult> program);

    // Lines that follow "check target, check connection" in the same box, after an empty
    // line: why no board answered, in UTF-8. Unset or "": the message stands alone.
    std::function<std::string()> NoTargetDiagnosis;

    // Called after each debug event has been handled, with E1..E8; for tools that follow the
    // program (a break, a fault, the end of a dump).
    std::function<void(const std::array<std::uint8_t, 8>& event)> EventObserver;

    // --- State, never cleared; entries never received are 0 --------------------------------
    RegisterView ViewMode = RegisterView::Unchosen;
    OutputBase NumberBase = OutputBase::Hexadecimal; // of the debug output lines only
    int ListingTop = 0; // first source line in the listing; 0 before the first refresh
    std::array<std::uint8_t, 8> StatusBytes{}; // PC high, PC low, SP, flags, 4..6, 7 unused
    std::array<std::uint8_t, 128> RamImage{};  // entry i = RAM 0xA0 + i
    std::array<std::uint8_t, 8> PortLevels{};
    std::array<std::uint8_t, 8> PortMarks{};
    // [entry][row]
    SnapshotHistory<8, kHistoryRows> StatusHistory;
    SnapshotHistory<80, kHistoryRows> RamHistory; // RamImage entries 0..79
    SnapshotHistory<8, kHistoryRows> LevelHistory;
    SnapshotHistory<8, kHistoryRows> MarkHistory;
    // E1..E8 of the event being handled, at indexes 1..8.
    std::array<std::uint8_t, 9> CurrentEvent{};

    // --- What the host received over time (DumpRecording.cpp) -------------------------------
    // Every dump's pins and registers with the time it came, and the steps, breaks and stops:
    // for the timeline and VCD files. Cleared when a program is prepared to start.
    DumpRecord Record;
    // The time of a dump, in microseconds; unset: the debugger's clock (voklink-sim gives the
    // simulated board's own time).
    std::function<std::int64_t()> RecordTime;

    // --- Connection and download (Download.cpp) --------------------------------------------
    bool ResetTarget(ResetProgress progress = ResetProgress::InListing);
    // Keeps the program (nullptr: an empty one) and writes its image into the board's ROM.
    bool DownloadCode(std::shared_ptr<const AssemblyResult> program);
    bool QuickDownload();
    // On success the host's copy of the board's state is that of the prepared board as before
    // any event: program counter 0 in every history row, registers, flags and ports 0 (the
    // reset cleared them), the listing back at its top.
    bool PrepareStart();

    // --- Displays (DebugView.cpp, RegisterViews.cpp) ---------------------------------------
    void RefreshDebugView();
    void PushSnapshot();
    int LineForAddress(int address) const;
    void ShowRegisterView();
    std::string BuildSymbolView() const;
    void ShowStack();
    static std::string SymbolBlanks(int length);
    // The texts the views show, as the window receives them.
    std::string ListingText(int line, int& selectionStart, int& selectionLength) const;
    std::string RegisterViewText() const;
    static std::string RegisterViewHeader(RegisterView view);
    std::string StackText() const;

    // --- Monitor loop (Monitor.cpp) --------------------------------------------------------
    void MonitorTick(); // a tick of T1: CmdPoll, then PollTarget
    void PollTarget();
    bool HandleDebugEvent();
    std::string FormatEventByte() const;
    std::string FormatEventWord() const;
    static std::string BitText(std::uint8_t value);
    // The output line of CurrentEvent; "" when it makes none.
    std::string EventLine() const;

    // --- Window commands (WindowCommands.cpp) ----------------------------------------------
    void RunProgram();
    void StepProgram();
    // Halts the board; no reply is read. Its state arrives as a dump with the next ticks.
    void StopProgram();
    // Asks the board for its state (CmdFetch); false when no reply came. Reply bytes 1..8
    // land at indexes 0..7.
    bool FetchTargetState(std::array<std::uint8_t, 8>& reply);
    void ChooseRegisterView(RegisterView view);
    void ChooseNumberBase(OutputBase base);
    // The chg click: the register or PC named text gets a value the user types.
    void ChangeRegister(const std::string& text);
    // The list of chg: "PC", then B0, W0, ... B31, W31 or their symbol names.
    std::vector<std::string> RegisterChooserEntries() const;

    // --- RAM cells for the tools (RamCells.cpp) ----------------------------------------------
    // Writes one RAM cell; true when the board's reply holds the value.
    bool WriteRamCell(std::uint8_t address, std::uint8_t value);
    // Reads one RAM cell; false when no reply came.
    bool ReadRamCell(std::uint8_t address, std::uint8_t& value);

    // "check target, check connection", with the diagnosis when there is one.
    void ShowNoTarget();

    // --- Breakpoints (Breakpoints.cpp, BreakpointRun.cpp) ------------------------------------
    // The one-byte break instruction written over a breakpoint's first code byte.
    static constexpr std::uint8_t kBreakInstruction = 0x38;

    // What the board does with the program, as the host knows it.
    TargetRunState RunState() const { return BoardRunState(runState_); }
    // The host's own run state: also whether a run goes to a line, or a step steps over a
    // breakpoint before a run.
    RunControlState ControlState() const { return runState_; }
    const BreakpointLines& Breakpoints() const { return breakpoints_; }
    // The program as downloaded, by line.
    const ProgramLines& DownloadedProgram() const { return programLines_; }
    // Sets or clears a breakpoint on a source line (a line without code passes it on to the
    // next line with code). The line changed; 0 when nothing changed.
    int ToggleBreakpoint(int line);
    // Runs until the program reaches the line (or the next line with code), or a breakpoint.
    void RunToLine(int line);
    // Step over: on a `call`, goes on until the instruction after it with the stack back where
    // it was; on any other instruction, and while the program runs, a step. From a halted board
    // whose state the host knows it is a series of recorded steps, one a quiet tick (step back
    // walks back through them); otherwise, and after kStepSeriesBound steps, a run to a stop of
    // the host's own armed after the call. A breakpoint or the program's own break on the way
    // stops it. While a series goes on it changes nothing.
    void StepOver();
    // Step out: goes on until the current subroutine has returned, to the return address on the
    // stack, as step over does; while the program runs, a step. Without a return address on
    // the stack it says so and changes nothing.
    void StepOut();
    // Steps a step over or out takes one by one before it gives way to a run: each is a round
    // trip with the board (the step, its dump, at the monitor's pace), so a long loop inside
    // the subroutine would keep the user waiting; the run that follows is not recorded.
    static constexpr int kStepSeriesBound = 1000;
    // Step out's message when the stack holds no return address.
    static constexpr const char* kNoSubroutine =
        "Step out: the stack holds no return address, so no subroutine is running";
    // The stop button: halts the program, shows its state and puts back every patched cell.
    void HaltProgram();
    // Puts every patched ROM cell back (halting a running program first). False when the
    // board did not confirm a cell; it stays on the list of patched cells and is tried again
    // at the next stop, window close or download. tell: the first cell not confirmed is
    // named in its own message (without, the caller names them all).
    bool ReleaseBreakpoints(bool tell = true);
    // The ROM cells that hold (or may hold, after a write that was not confirmed) a break
    // written by the debugger, with their original bytes.
    const std::map<std::int32_t, std::uint8_t>& PatchedCells() const { return patched_; }
    // Names each patched cell with its original byte, for a user who must know that the ROM
    // may still hold a break the source does not have; "" when there is none.
    std::string UnconfirmedCellsMessage() const;
    void ShowBreakpointMarks();

    // --- Step back (StepBack.cpp) ------------------------------------------------------------
    // Writes the board's state before the newest recorded step back into its RAM (the cells
    // that differ, then the program counter), each write confirmed by its reply. A write not
    // confirmed names the cell and leaves the history as it was. Steps are recorded from a
    // halted board (the step button, F11, a step over or out that is a step); a run starts the
    // history anew.
    void StepBack();
    const StepHistory& Steps() const { return steps_; }
    // The RAM writes the last step back made.
    int LastStepBackExchanges() const { return lastStepBackExchanges_; }
    static constexpr const char* kStepBackWhileRunning =
        "Step back: the program runs; stop it first";
    static constexpr const char* kHistoryClearedByRun =
        "Step back: a run is not recorded, so the step history starts anew after it";
    static constexpr const char* kHistoryClearedByReset =
        "Step back: the program was loaded or reset, so no step is recorded yet";
    static constexpr const char* kFirstStepReached =
        "Step back: this is where the first recorded step started";
    static constexpr const char* kPinsNotDrivenBack =
        "pins the undone step drove are not driven back";

    // --- The source view (SourcePosition.cpp) ---------------------------------------------
    // Where the program stands by line of the downloaded text, with the breakpoints' lines.
    SourcePosition CurrentSourcePosition() const;
    // Hands the position to the addressed window when it differs from what it was last shown.
    void ShowSourcePosition();

  private:
    // Hooks of the run, step, monitor and download commands.
    void BeginRun(std::int32_t target, RunEvent run);
    bool BreakpointsBeforeRun(RunEvent run);
    void SendRun(RunEvent run);
    bool BreakpointsBeforeStep();
    void SendStep(RunEvent event);
    void BreakpointsOnEvent(std::uint8_t code);
    void BreakpointsAfterPoll();
    void FinishStepOverBreakpoint();
    bool ProgramDownloaded();
    void RestorePatchedCells(bool tell = true);
    // Breakpoint work with the board.
    bool ArmCell(std::int32_t address, bool tell);
    bool RestoreCell(std::int32_t address, bool tell);
    bool ArmAll();
    bool IsWanted(std::int32_t address) const;
    void ForgetRunTarget();
    void SettleBoard();
    bool MoveProgramCounter(std::int32_t address);
    bool BoardFound();
    bool PayProgramCounterOwed();
    bool ServePendingHit();
    std::int32_t ShownProgramCounter() const;
    // The step history (StepBack.cpp).
    std::string BeginStepRecord();
    void EndStepRecord();
    void ForgetSteps(const std::string& why);
    void ShowStepBackState();
    bool StepRecordable() const;
    std::uint8_t KnownStackPointer() const;
    // Step over a call and step out as a series of steps (StepSeries.cpp).
    void BeginStepSeries(RunEvent kind, std::int32_t returnTo, int stackPointer);
    void SendSeriesStep();
    void StepSeriesAfterPoll(bool boardFound);
    void EndStepSeries(RunEvent end);

    // Every run-control decision reads this state; it moves only through RunTransitions().
    RunControlState runState_ = RunControlState::Halted;
    // The address of the host's own stop, the datum of the states that run to one (run to
    // line, step over a call, step out) and of the step over a breakpoint before such a run;
    // kept until the hit that ended the run is served. -1 none.
    std::int32_t runTarget_ = -1;
    // The run that follows the step over a breakpoint (run, run to line, step over or out):
    // the datum of the states stepping over and stepped over a breakpoint.
    RunEvent followingRun_ = RunEvent::Run;
    // The datum of the series states: where a step over or out steps to.
    struct StepSeries {
        RunEvent kind = RunEvent::StepOver; // StepOver or StepOut: the run it gives way to
        std::int32_t returnTo = -1;         // the instruction after the call, the return address
        int stackPointer = 0;               // at most this once the subroutine has returned
        int steps = 0;                      // steps sent
        bool statusCame = false;            // the status event of the step's dump came
    };
    StepSeries series_;

    // What follows is no run state: the ROM's and the link's bookkeeping, and work the next
    // quiet tick owes, whatever state the program is in.
    BreakpointLines breakpoints_;
    ProgramLines programLines_;
    std::map<std::int32_t, std::uint8_t> patched_; // address -> original byte
    // Patched cells whose last write the board did not confirm: what they hold is not known,
    // so arming writes them again rather than taking them as armed.
    std::set<std::int32_t> unsure_;
    // A hit's address that the program counter has not been confirmed to point at (it stands
    // after the break, inside the instruction): moved there before the program goes on; -1 none.
    std::int32_t programCounterOwed_ = -1;
    // A breakpoint's cell put back for a step over its instruction, armed again once the step's
    // dump came (unless the program is still on its line); -1 none.
    std::int32_t steppedOver_ = -1;
    // Which events of a break's dump have come. A break event can come in any state (also after
    // a stop sent meanwhile), and its hit is served only once the board is quiet.
    struct BreakDump {
        bool opened = false;     // a break event whose dump has not closed yet
        bool statusCame = false; // and the status event of that dump came
        bool hitToServe = false; // the dump closed: look at where it stopped
    };
    BreakDump breakDump_;
    // The ROM holds the breakpoints for a run; no stop, fault or release since. A step from a
    // breakpoint's line then arms that line again after the step.
    bool breakpointsArmed_ = false;
    bool programCounterKnown_ = false; // a dump came since the download
    bool pollSettled_ = false;         // the last poll series ended because nothing came
    // A fault halted the program; its patched cells go back once the board is quiet.
    bool faultPending_ = false;

    // The recorded steps, and the step on its way whose dump has not closed yet.
    StepHistory steps_;
    std::optional<StepRecord> pendingStep_;
    int lastStepBackExchanges_ = 0;
    // The host shows the prepared board (PrepareStart) and no dump came since: what the board
    // holds is known all the same (the reset cleared it), the stack pointer at the stack's bottom.
    bool preparedStateShown_ = false;

    std::uint8_t Reply(int k) const;
    std::uint8_t ImageCell(std::int32_t address) const;
    void WriteRam(std::uint8_t address, std::uint8_t value);
    void ShowMessage(const std::string& text);
    void ShowPreparedBoard();
    void RecordDump();
    void RecordMarker(RunMarker::Kind kind);

    TargetLink& link_;
    Assembler& assembler_;
    Dialogs& dialogs_;
    Clock& clock_;
    DebuggerWindow* window_ = nullptr;     // the newest of windows_
    std::vector<DebuggerWindow*> windows_; // attached and still open, oldest first
    std::shared_ptr<const AssemblyResult> program_;
    // What the source view was last shown, and in which window.
    const DebuggerWindow* sourcePositionWindow_ = nullptr;
    SourcePosition sourcePositionShown_;
};

} // namespace voklink
