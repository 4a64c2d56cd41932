// Simulated-board benchmarks: how fast the CPU alone runs a tight loop, and through the
// debugger's own host road how fast a program runs while the monitor polls it, what one single
// step with its state dump costs, and a download of a full 2 KB image.
#include "SilentDialogs.h"
#include "assembler/Assembler.h"
#include "board/Cpu.h"
#include "board/SimulatedBoard.h"
#include "board/SimulatedBoardBackend.h"
#include "debugger/Debugger.h"
#include "link/TargetLink.h"
#include "platform/Clock.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using namespace voklink;

// A simulated board behind a link, with the debugger that talks to it and no window.
struct BoardOnHostRoad {
    SimulatedBoard board;
    SimulatedBoardBackend backend{board};
    TargetLink link{backend};
    SilentDialogs dialogs;
    VirtualClock clock;
    Assembler assembler{dialogs};
    Debugger debugger{link, assembler, dialogs, clock};
};

// loop: inc B1 / jmp loop — encoded as the assembler writes them.
const std::vector<std::uint8_t> kTightLoop = {0x40, 0x01, 0xB0, 0x00};
// loop: decjnz B1, loop / jmp loop
const std::vector<std::uint8_t> kCountdownLoop = {0x49, 0xFE, 0xB0, 0x00};
// loop: rr B1 / jmp loop
const std::vector<std::uint8_t> kRotateLoop = {0x40, 0x81, 0xB0, 0x00};
// loop: toggle 3 / jmp loop — toggle runs through its handler, not in the CPU's loop itself.
const std::vector<std::uint8_t> kHandlerLoop = {0xA0, 0x43, 0xB0, 0x00};

// The simulated CPU alone on a loop in ROM, in runs of a poll's instructions as the board
// executes them without a clock: no slices, events or dumps around it.
void BM_CpuRunsALoop(benchmark::State& state, const std::vector<std::uint8_t>& loop) {
    auto machine = std::make_unique<Machine>();
    for (std::size_t i = 0; i < loop.size(); ++i)
        machine->memory.SetRom(static_cast<std::uint16_t>(i), loop[i]);
    auto cpu = std::make_unique<Cpu>();
    std::uint64_t executed = 0;
    for (auto _ : state)
        executed += cpu->Run(*machine, SimulatedBoard::kInstructionsPerPoll, SIZE_MAX);
    state.counters["instructions/s"] =
        benchmark::Counter(static_cast<double>(executed), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_CpuRunsALoop, IncrementAndJump, kTightLoop);
BENCHMARK_CAPTURE(BM_CpuRunsALoop, DecrementAndJumpNotZero, kCountdownLoop);
BENCHMARK_CAPTURE(BM_CpuRunsALoop, RotateAndJump, kRotateLoop);
BENCHMARK_CAPTURE(BM_CpuRunsALoop, ToggleThroughItsHandler, kHandlerLoop);

void BM_RunTightLoopThroughLink(benchmark::State& state) {
    BoardOnHostRoad road;
    road.board.LoadRom(kTightLoop);
    road.debugger.RunProgram();
    const std::uint64_t before = road.board.InstructionsExecuted();
    for (auto _ : state)
        road.debugger.MonitorTick();
    state.counters["instructions/s"] =
        benchmark::Counter(static_cast<double>(road.board.InstructionsExecuted() - before),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RunTightLoopThroughLink);

void BM_SingleStepWithDump(benchmark::State& state) {
    BoardOnHostRoad road;
    road.board.LoadRom(kTightLoop);
    int events = 0;
    road.debugger.EventObserver = [&events](const std::array<std::uint8_t, 8>&) { ++events; };
    for (auto _ : state) {
        road.debugger.StepProgram();
        road.debugger.MonitorTick();
    }
    state.counters["events/step"] =
        benchmark::Counter(static_cast<double>(events), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SingleStepWithDump);

void BM_QuickDownloadFullImage(benchmark::State& state) {
    BoardOnHostRoad road;
    auto image = std::make_shared<AssemblyResult>();
    for (std::size_t i = 0; i < 2048; ++i)
        image->CodeImage[i] = static_cast<std::uint8_t>(i * 7);
    image->LocationCounter = 2047;
    for (auto _ : state)
        benchmark::DoNotOptimize(road.debugger.DownloadCode(image));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 2048);
}
BENCHMARK(BM_QuickDownloadFullImage)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
