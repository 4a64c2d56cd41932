// Simulated-board benchmarks: how fast a program runs on it through the link, what one
// single step with its state dump costs, and a quick download of a full 2 KB image.
#include "board/SimulatedBoard.h"
#include "board/SimulatedBoardBackend.h"
#include "link/TargetLink.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

using namespace voklink;

constexpr int kEventsPerTick = 15;

// One tick of the debugger's monitor: a poll, then up to 15 events read.
int MonitorTick(TargetLink& link) {
    link.SendCommand(CmdPoll);
    int events = 0;
    while (events < kEventsPerTick && link.PollReply())
        ++events;
    return events;
}

// loop: inc B1 / jmp loop — encoded as the assembler writes them.
const std::vector<std::uint8_t> kTightLoop = {0x40, 0x01, 0xB0, 0x00};

void BM_RunTightLoopThroughLink(benchmark::State& state) {
    SimulatedBoard board;
    SimulatedBoardBackend backend(board);
    TargetLink link(backend);
    board.LoadRom(kTightLoop);
    link.SendCommand(CmdRun);
    link.ReadReply();
    const std::uint64_t before = board.InstructionsExecuted();
    for (auto _ : state)
        benchmark::DoNotOptimize(MonitorTick(link));
    state.counters["instructions/s"] = benchmark::Counter(
        static_cast<double>(board.InstructionsExecuted() - before), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RunTightLoopThroughLink);

void BM_SingleStepWithDump(benchmark::State& state) {
    SimulatedBoard board;
    SimulatedBoardBackend backend(board);
    TargetLink link(backend);
    board.LoadRom(kTightLoop);
    int events = 0;
    for (auto _ : state) {
        link.SendCommand(CmdStep);
        events = MonitorTick(link);
        benchmark::DoNotOptimize(events);
    }
    state.counters["events"] = events;
}
BENCHMARK(BM_SingleStepWithDump);

void BM_QuickDownloadFullImage(benchmark::State& state) {
    SimulatedBoard board;
    SimulatedBoardBackend backend(board);
    TargetLink link(backend);
    std::array<std::uint8_t, 2048 + 4> image{};
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(i * 7);
    for (auto _ : state) {
        for (std::size_t address = 0; address < 2048; address += 4) {
            link.SendCommand(CmdWriteRomQuick, address & 0xFF, address >> 8, image[address],
                             image[address + 1], image[address + 2], image[address + 3],
                             image[address + 4]);
            link.ReadReply();
            benchmark::DoNotOptimize(link.ReplyBuffer()[1]);
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 2048);
}
BENCHMARK(BM_QuickDownloadFullImage)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
