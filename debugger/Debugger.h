// Debugger: the host side of debugging — reset, download and start preparation, the monitor
// loop over the board's debug events, the texts of the debugger window, and the window's
// commands. One for the whole application; it outlives every debugger window.
#pragma once

#include "debugger/BreakpointLines.h"
#include "debugger/DebuggerWindow.h"
#include "debugger/TargetRunState.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace voklink {

class Assembler;
class Clock;
class Dialogs;
class TargetLink;

// How to call it (the Run command, voklink-sim):
//
//     debugger.AttachWindow(&window);       // the window created last gets the texts
//     if (debugger.ResetTarget() && debugger.DownloadCode() && debugger.PrepareStart()) ...
//     debugger.NumberBase = 1; debugger.RefreshDebugView();
//     debugger.RunProgram();                // then MonitorTick() at every tick of T1
//
// Without a window the progress texts are dropped and nothing is drawn; the exchanges with
// the board happen all the same.
class Debugger {
  public:
    static constexpr int kHistoryRows = 11; // row 0 the newest snapshot, row 10 never shown
    static constexpr int kEventsPerTick = 15;
    static constexpr int kReadyReportsExamined = 34;

    Debugger(TargetLink& link, Assembler& assembler, Dialogs& dialogs, Clock& clock);

    // --- The window ------------------------------------------------------------------------
    // The window that gets the texts from now on; earlier ones keep what they show.
    void AttachWindow(DebuggerWindow* window) { window_ = window; }
    // A window that closes lets go of itself; another window stays attached. The attached
    // window takes the breakpoints' patches in ROM with it.
    void DetachWindow(DebuggerWindow* window) {
        if (window_ == window) {
            window_ = nullptr;
            ReleaseBreakpoints();
        }
    }
    DebuggerWindow* Window() const { return window_; }

    // The text the listing is cut from; by default the assembler's SourceText. The Run
    // command points it at the editor's current text.
    std::function<std::string()> SourceTextProvider;

    // Lines that follow "check target, check connection" in the same box, after an empty
    // line: why no board answered, in UTF-8. Unset or "": the message stands alone.
    std::function<std::string()> NoTargetDiagnosis;

    // Called after each debug event has been handled, with E1..E8; for tools that follow the
    // program (a break, a fault, the end of a dump).
    std::function<void(const std::array<std::uint8_t, 8>& event)> EventObserver;

    // --- State, never cleared; entries never received are 0 --------------------------------
    int ViewMode = 0;   // 1..5 the register views; 0 before any choice, drawn as 1
    int NumberBase = 1; // 1 hexadecimal, 2 decimal, 3 base 2: the debug output lines
    int ListingTop = 0; // first source line in the listing; 0 before the first refresh
    std::array<std::uint8_t, 8> StatusBytes{}; // PC high, PC low, SP, flags, 4..6, 7 unused
    std::array<std::uint8_t, 128> RamImage{};  // entry i = RAM 0xA0 + i
    std::array<std::uint8_t, 8> PortLevels{};
    std::array<std::uint8_t, 8> PortMarks{};
    // [entry][row]
    std::array<std::array<std::uint8_t, kHistoryRows>, 8> StatusHistory{};
    std::array<std::array<std::uint8_t, kHistoryRows>, 80> RamHistory{};
    std::array<std::array<std::uint8_t, kHistoryRows>, 8> LevelHistory{};
    std::array<std::array<std::uint8_t, kHistoryRows>, 8> MarkHistory{};
    // E1..E8 of the event being handled, at indexes 1..8.
    std::array<std::uint8_t, 9> CurrentEvent{};

    // --- Connection and download (Download.cpp) --------------------------------------------
    bool ResetTarget();
    bool DownloadCode();
    bool QuickDownload();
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
    static std::string RegisterViewHeader(int viewMode);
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
    void ChooseRegisterView(int viewMode);
    void ChooseNumberBase(int numberBase);
    // The chg click: the register or PC named text gets a value the user types.
    void ChangeRegister(const std::string& text);
    // The list of chg: "PC", then B0, W0, ... B31, W31 or their symbol names.
    std::vector<std::string> RegisterChooserEntries() const;

    // --- Breakpoints (Breakpoints.cpp, BreakpointRun.cpp) ------------------------------------
    // The one-byte break instruction written over a breakpoint's first code byte.
    static constexpr std::uint8_t kBreakInstruction = 0x38;

    TargetRunState RunState() const { return runState_; }
    const BreakpointLines& Breakpoints() const { return breakpoints_; }
    // The program as downloaded, by line.
    const ProgramLines& DownloadedProgram() const { return program_; }
    // Sets or clears a breakpoint on a source line (a line without code passes it on to the
    // next line with code). The line changed; 0 when nothing changed.
    int ToggleBreakpoint(int line);
    // The same for a row of the listing (0 its first line).
    int ToggleBreakpointAtRow(int row);
    // Runs until the program reaches the line (or the next line with code), or a breakpoint.
    void RunToLine(int line);
    void RunToRow(int row);
    // The stop button: halts the program, shows its state and puts back every patched cell.
    void HaltProgram();
    // Puts every patched ROM cell back (halting a running program first). False when the
    // board did not confirm a cell; it stays on the list of patched cells and is tried again
    // at the next stop, window close or download.
    bool ReleaseBreakpoints();
    // The ROM cells that hold (or may hold, after a write that was not confirmed) a break
    // written by the debugger, with their original bytes.
    const std::map<std::int32_t, std::uint8_t>& PatchedCells() const { return patched_; }
    // Listing rows (0 the first shown line) that carry a breakpoint.
    std::vector<int> BreakpointRows() const;
    void ShowBreakpointMarks();

  private:
    // Hooks of the run, step, monitor and download commands.
    bool BreakpointsBeforeRun();
    bool BreakpointsBeforeStep();
    void BreakpointsOnEvent(std::uint8_t code);
    void BreakpointsAfterPoll();
    bool ProgramDownloaded();
    void RestorePatchedCells();
    // Breakpoint work with the board.
    bool ArmCell(std::int32_t address, bool tell);
    bool RestoreCell(std::int32_t address, bool tell);
    bool ArmAll();
    bool IsWanted(std::int32_t address) const;
    void ForgetRunTarget();
    void SettleBoard();
    bool MoveProgramCounter(std::int32_t address);
    std::int32_t ShownProgramCounter() const;

    TargetRunState runState_ = TargetRunState::Halted;
    BreakpointLines breakpoints_;
    ProgramLines program_;
    std::map<std::int32_t, std::uint8_t> patched_; // address -> original byte
    std::int32_t runTarget_ = -1;     // the address run to line stops at; -1 none
    std::int32_t steppedOver_ = -1;   // a breakpoint's address stepped over, re-armed after
    bool runAfterStep_ = false;       // run once the step over a breakpoint is done
    bool breakSeen_ = false;          // a break event whose dump has not closed yet
    bool breakStatusSeen_ = false;    // and the status event of that dump came
    bool breakpointsArmed_ = false;   // a run armed the breakpoints; no stop since
    bool hitPending_ = false;         // a break's dump closed: look at where it stopped
    bool programCounterKnown_ = false; // a dump came since the download
    bool pollSettled_ = false;        // the last poll series ended because nothing came
    bool faultPending_ = false;       // a fault halted the program

    std::uint8_t Reply(int k) const;
    std::uint8_t ImageCell(std::int32_t address) const;
    void WriteRam(std::uint8_t address, std::uint8_t value);
    void ShowMessage(const std::string& text);
    void ShowNoTarget();
    std::string CurrentSourceText() const;

    TargetLink& link_;
    Assembler& assembler_;
    Dialogs& dialogs_;
    Clock& clock_;
    DebuggerWindow* window_ = nullptr;
};

} // namespace voklink
