// Step-back benchmarks: on each example program, the RAM writes (exchanges with the board) one
// step back makes, and what a step back costs on the simulated board through the host's road;
// the exchanges and monitor ticks a step over a call takes, step by step.
#include "SilentDialogs.h"
#include "assembler/Assembler.h"
#include "board/SimulatedBoard.h"
#include "board/SimulatedBoardBackend.h"
#include "debugger/Debugger.h"
#include "debugger/RunStateMachine.h"
#include "link/TargetLink.h"
#include "platform/Clock.h"
#include "support/CommandRecorder.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace voklink;

constexpr int kSteps = 40;

std::string ExampleText(const std::string& name) {
    std::ifstream file(std::string(VOKLINK_EXAMPLES_DIR) + "/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A program on the simulated board behind a link, with the debugger that talks to it and no
// window; the commands written to the board are recorded, one an exchange.
struct SteppedProgram {
    SimulatedBoard board;
    SimulatedBoardBackend backend{board};
    voklink::testing::CommandRecorder recorder{backend};
    TargetLink link{recorder};
    SilentDialogs dialogs;
    VirtualClock clock;
    Assembler assembler{dialogs};
    Debugger debugger{link, assembler, dialogs, clock};
    std::shared_ptr<const AssemblyResult> program;

    explicit SteppedProgram(const std::string& source) : program(assembler.Assemble(source)) {}
    void Start() {
        recorder.commands.clear();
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
    SteppedProgram example(ExampleText(name));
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

// F10 over a call whose subroutine takes 14 steps (a loop of four rounds), step by step: the
// exchanges (commands written) and the monitor's ticks it takes, and its CPU time.
void BM_StepOverACall(benchmark::State& state) {
    SteppedProgram road("start:  clr B0\r\n"
                        "        call work\r\n"
                        "        jmp start\r\n"
                        "work:   mov B1, 4\r\n"
                        "loop:   inc B0\r\n"
                        "        dec B1\r\n"
                        "        jnz loop\r\n"
                        "        ret\r\n"
                        "END\r\n");
    Debugger& debugger = road.debugger;
    std::int64_t writes = 0;
    std::int64_t ticks = 0;
    std::int64_t steps = 0;
    std::int64_t stepOvers = 0;
    for (auto _ : state) {
        state.PauseTiming();
        road.Start();
        road.Step(); // onto the call
        const auto writesBefore = static_cast<std::int64_t>(road.recorder.commands.size());
        const std::size_t stepsBefore = debugger.Steps().Size();
        state.ResumeTiming();
        debugger.StepOver();
        while (InStepSeries(debugger.ControlState())) {
            debugger.MonitorTick();
            ++ticks;
        }
        writes += static_cast<std::int64_t>(road.recorder.commands.size()) - writesBefore;
        steps += static_cast<std::int64_t>(debugger.Steps().Size() - stepsBefore);
        ++stepOvers;
    }
    const auto per = [&](std::int64_t total) {
        return static_cast<double>(total) /
               static_cast<double>(std::max<std::int64_t>(stepOvers, 1));
    };
    state.counters["exchanges/step over"] = per(writes);
    state.counters["ticks/step over"] = per(ticks);
    state.counters["steps/step over"] = per(steps);
    state.SetItemsProcessed(stepOvers);
}
BENCHMARK(BM_StepOverACall);

} // namespace

BENCHMARK_MAIN();
