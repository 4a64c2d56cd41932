// ProgramDriver: runs, steps and stops the downloaded program for a tool that follows it only by
// what comes over the link (voklink-sim, voklink-test), until it stops by itself or the tool's
// condition says to stop it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace voklink {

class Debugger;

// Why a run or a step ended.
enum class DriveEnd {
    Break,    // the board sent a break event: the program's own break or a breakpoint
    Fault,    // the board halted on bytes it could not execute (or a stack fault)
    Stopped,  // the tool's condition held and the host stopped the program
    StepDone, // the step's dump has come
    Halted,   // the board says it no longer runs, without a break or a fault
    NoAnswer, // the board did not answer the state request
};

std::string DriveEndName(DriveEnd end);

// How to call it, after the Run road has shown the halted program:
//
//     ProgramDriver driver(debugger);
//     driver.OutputLine = [&](const std::string& line) { ... };
//     driver.Run([&] { return board.InstructionsExecuted() >= limit; });
//
// The driver owns the debugger's EventObserver while it lives.
class ProgramDriver {
  public:
    explicit ProgramDriver(Debugger& debugger);
    ~ProgramDriver();
    ProgramDriver(const ProgramDriver&) = delete;
    ProgramDriver& operator=(const ProgramDriver&) = delete;

    // Each output line of the program as the debugger shows it (Windows-1252); the "Break" of
    // each break event too, unless BreakLines is false.
    std::function<void(const std::string& line)> OutputLine;
    bool BreakLines = true;
    // Each dump that has closed; the debugger's StatusBytes and RamImage hold it.
    std::function<void()> DumpClosed;

    // Runs the program (to the source line toLine when it is above 0, as run to line does)
    // until it stops by itself, or until shouldStop (asked after each poll) holds: then the
    // program is stopped and its dump read. The debugger's breakpoints stay as they are.
    DriveEnd Run(const std::function<bool()>& shouldStop, int toLine = 0);

    // One instruction, until its dump has come.
    DriveEnd Step();

  private:
    struct Watch {
        int events = 0;
        bool breakSeen = false;
        bool faultSeen = false;
        bool dumpClosed = false;
    };
    void OnEvent(const std::array<std::uint8_t, 8>& event);
    // Polls until the board is quiet after it stopped; shouldStop decides, after each poll,
    // when the host stops a program that still runs.
    DriveEnd Follow(const std::function<bool()>& shouldStop, bool stepping);

    Debugger& debugger_;
    Watch watch_;
};

} // namespace voklink
