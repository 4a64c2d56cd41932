// Simulated-board benchmarks through the debugger's own host road: how fast a program runs
// while the monitor polls it, what one single step with its state dump costs, and a download
// of a full 2 KB image.
#include "SilentDialogs.h"
#include "assembler/Assembler.h"
#include "board/SimulatedBoard.h"
#include "board/SimulatedBoardBackend.h"
#include "debugger/Debugger.h"
#include "link/TargetLink.h"
#include "platform/Clock.h"

#include <benchmark/benchmark.h>

#include <cstdint>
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
