// TargetRunState: what the host knows of the board's program — halted, running, stepping or
// stopped at a break — as the debugger's commands and the board's events leave it.
#pragma once

namespace voklink {

// The values are those of the state byte the simulated board answers to CmdFetch.
enum class TargetRunState {
    Halted = 0,   // after a reset, a download, a stop, a completed step or a fault
    Running = 1,  // after run, until a break, a fault or a stop
    Stepping = 2, // a step was sent; its dump has not come yet
    AtBreak = 3,  // a break event came (the program's own break or a breakpoint)
};

} // namespace voklink
