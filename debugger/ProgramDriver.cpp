// ProgramDriver: the run and step of a tool, followed by what comes over the link.
#include "debugger/ProgramDriver.h"

#include "debugger/Debugger.h"
#include "link/Protocol.h"

namespace voklink {

std::string DriveEndName(DriveEnd end) {
    switch (end) {
    case DriveEnd::Break:
        return "at a break";
    case DriveEnd::Fault:
        return "faulted";
    case DriveEnd::Stopped:
        return "stopped";
    case DriveEnd::StepDone:
        return "stepped";
    case DriveEnd::Halted:
        return "halted";
    case DriveEnd::NoAnswer:
        return "not answering";
    }
    return "?";
}

ProgramDriver::ProgramDriver(Debugger& debugger) : debugger_(debugger) {
    debugger_.EventObserver = [this](const std::array<std::uint8_t, 8>& event) { OnEvent(event); };
}

ProgramDriver::~ProgramDriver() {
    debugger_.EventObserver = nullptr;
}

void ProgramDriver::OnEvent(const std::array<std::uint8_t, 8>& event) {
    ++watch_.events;
    // A dump's events (RAM rows, status, ports) carry the state, never an output line.
    if (event[0] >= EventRamBase) {
        if (event[0] == EventPortMarks) {
            watch_.dumpClosed = true;
            if (DumpClosed)
                DumpClosed();
        }
        return;
    }
    if (OutputLine && (BreakLines || event[0] != EventBreak)) {
        if (const std::string line = debugger_.EventLine(); !line.empty())
            OutputLine(line);
    }
    if (event[0] == EventBreak) // the debugger has answered it with a step
        watch_.breakSeen = true;
    else if (event[0] == EventBadCommand)
        watch_.faultSeen = true;
}

DriveEnd ProgramDriver::Run(const std::function<bool()>& shouldStop, int toLine) {
    watch_ = {};
    if (toLine > 0)
        debugger_.RunToLine(toLine);
    else
        debugger_.RunProgram();
    return Follow(shouldStop, false);
}

DriveEnd ProgramDriver::Step() {
    watch_ = {};
    debugger_.StepProgram();
    return Follow({}, true);
}

// Ticks until the program has stopped and the board has nothing more to say. A board halted by
// the host's stop executes nothing more, so a break or a fault that still arrives after it
// came before the stop. No order of events is relied on: a step is over when its dump has
// closed and the board is quiet, whichever came first.
DriveEnd ProgramDriver::Follow(const std::function<bool()>& shouldStop, bool stepping) {
    bool stopSent = false;
    for (;;) {
        const int before = watch_.events;
        debugger_.MonitorTick();
        const bool quiet = watch_.events == before;
        const bool stopped =
            watch_.breakSeen || watch_.faultSeen || stopSent || (stepping && watch_.dumpClosed);
        if (quiet) {
            if (stopped)
                break;
            // Quiet without a word of stopping: ask the board whether it still runs.
            std::array<std::uint8_t, 8> reply{};
            if (!debugger_.FetchTargetState(reply))
                return DriveEnd::NoAnswer;
            const std::uint8_t state = reply[FetchReply::State];
            const bool runs = state == FetchReply::Running || state == FetchReply::Stepping;
            if (!runs && reply[FetchReply::EventsWaiting] == 0)
                return DriveEnd::Halted;
        }
        if (!stopped && shouldStop && shouldStop()) {
            debugger_.StopProgram(); // its dump comes with the next ticks
            stopSent = true;
        }
    }
    if (watch_.faultSeen)
        return DriveEnd::Fault;
    if (watch_.breakSeen)
        return DriveEnd::Break;
    if (stopSent)
        return DriveEnd::Stopped;
    return DriveEnd::StepDone;
}

} // namespace voklink
