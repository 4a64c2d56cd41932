// Step-back benchmarks: on each example program, the RAM writes (exchanges with the board) one
// step back makes, and what a step back costs on the simulated board through the host's road.
#include "SilentDialogs.h"
#include "assembler/Assembler.h"
#include "board/SimulatedBoard.h"
#include "board/SimulatedBoardBackend.h"
#include "debugger/Debugger.h"
#include "link/TargetLink.h"
#include "platform/Clock.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace voklink;

constexpr int kSteps = 40;

struct SteppedExample {
    SimulatedBoard board;
    SimulatedBoardBackend backend{board};
    TargetLink link{backend};
    SilentDialogs dialogs;
    VirtualClock clock;
    Assembler assembler{dialogs};
    Debugger debugger{link, assembler, dialogs, clock};
    std::shared_ptr<const AssemblyResult> program;

    explicit SteppedExample(const std::string& name) {
        std::ifstream file(std::string(VOKLINK_EXAMPLES_DIR) + "/" + name);
        std::stringstream text;
        text << file.rdbuf();
        program = assembler.Assemble(text.str());
    }
    void Start() {
        debugger.ResetTarget();
        debugger.DownloadCode(program);
        debugger.PrepareStart();
    }
    void Step() {
        debugger.StepProgram();
        for (int tick = 0; tick < 10; ++tick)
            debugger.MonitorTick();
    }
};

// kSteps steps, then kSteps steps back; the counters are those of the steps back.
void BM_StepBack(benchmark::State& state, const char* name) {
    SteppedExample example(name);
    double exchanges = 0;
    double most = 0;
    std::int64_t backs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        example.Start();
        for (int n = 0; n < kSteps; ++n)
            example.Step();
        state.ResumeTiming();
        while (!example.debugger.Steps().Empty()) {
            example.debugger.StepBack();
            exchanges += example.debugger.LastStepBackExchanges();
            most = std::max<double>(most, example.debugger.LastStepBackExchanges());
            ++backs;
        }
    }
    state.counters["exchanges/step back"] =
        exchanges / static_cast<double>(std::max<std::int64_t>(backs, 1));
    state.counters["most exchanges"] = most;
    state.counters["bytes a step"] = sizeof(StepRecord);
    state.SetItemsProcessed(backs);
}
BENCHMARK_CAPTURE(BM_StepBack, blink, "blink.vok");
BENCHMARK_CAPTURE(BM_StepBack, counter, "counter.vok");
BENCHMARK_CAPTURE(BM_StepBack, first, "first.vok");
BENCHMARK_CAPTURE(BM_StepBack, hello, "hello.vok");
BENCHMARK_CAPTURE(BM_StepBack, leds, "leds.vok");

} // namespace

BENCHMARK_MAIN();
